#pragma once
// Texts too wide for their room, cut short with "...".

#include <QComboBox>
#include <QString>

class QFontMetrics;

// The longest start of `text`, cut where a character ends, that fits `room`
// pixels with "..." after it; blanks before the dots are dropped. A text fits when its advance and one
// pixel more do (a glyph may reach a pixel past its advance).
QString cut_with_dots(const QFontMetrics& fm, const QString& text, int room);

// A drop-down list whose closed box shows a text too wide for it cut short
// with "...", the whole text being then the list's tip; the open list shows
// every text whole.
class cut_list : public QComboBox {
public:
    explicit cut_list(QWidget* parent = nullptr);

    // What the closed box shows, and the room it has for it in pixels.
    QString shown_text() const;
    int text_room() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void update_tip();
};
