#pragma once
// A widget with persistent drawing: what is drawn on it stays until cls(),
// whatever covers or repaints the window. Child controls are placed on it at
// design positions in twips. Drawing operations take twips as well; the
// picture that keeps the drawing has the device pixels of the screen's ratio,
// so the drawing is as sharp as the window's own text.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

class canvas : public QWidget {
    Q_OBJECT
public:
    explicit canvas(QWidget* parent = nullptr);

    // Twips per screen pixel (15 at 96 dpi).
    double twips_per_pixel() const { return tpp_; }
    int px(double twips) const;              // twips -> pixels (rounded)
    double tw(int pixels) const;             // pixels -> twips

    // Places a child control at a design position (twips). A size of -1
    // keeps the control's own size in that direction.
    void place(QWidget* w, int left, int top, int width = -1, int height = -1) const;

    // Erases every line, point and text drawn so far.
    void cls();
    // The background colour; setting it clears the drawing, as on a form.
    void set_back_color(const QColor& c);
    QColor back_color() const { return back_; }

    // Drawing state, as the forms runtime keeps it per surface.
    void set_fore_color(const QColor& c) { fore_ = c; }
    QColor fore_color() const { return fore_; }
    void set_draw_style(Qt::PenStyle s) { style_ = s; }
    void set_draw_width(int pixels) { width_ = pixels; }
    void set_font(const QFont& f) { font_ = f; }
    QFont draw_font() const { return font_; }

    void line(double x1, double y1, double x2, double y2);
    void line(double x1, double y1, double x2, double y2, const QColor& c);
    void pset(double x, double y, const QColor& c);
    void circle(double x, double y, double radius, const QColor& c, bool filled = false);
    // Prints text with its top-left corner at (x, y).
    void print_text(double x, double y, const QString& text);
    double text_width(const QString& text) const;    // twips
    double text_height(const QString& text) const;   // twips

    // The backing picture (for tests and screenshots), at the screen's
    // device pixel ratio.
    const QImage& image() const { return img_; }

signals:
    // The screen's ratio changed: the picture was made anew and the drawing
    // is to be redrawn.
    void ratio_changed();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void grow(const QSize& s);
    QImage img_;
    double tpp_;
    QColor fore_ = Qt::black;
    QColor back_ = Qt::white;
    Qt::PenStyle style_ = Qt::DashLine;   // the main window draws dashed by default
    int width_ = 1;
    QFont font_;
};
