#pragma once

// Reads a printed PDF back for tests: the words with their boxes (pdftotext
// -bbox) and a picture of the first page (pdftoppm).

#include <QString>
#include <vector>

struct pdf_word {
    QString text;
    double x_min, y_min, x_max, y_max;  // points from the page's top-left corner
};

struct pdf_page {
    double width = 0, height = 0;  // points
    std::vector<pdf_word> words;
};

// The pages of the file; empty when it cannot be read.
std::vector<pdf_page> read_pdf(const QString& path);

// Writes the first page as a PNG at `dpi` to `png_path`; true on success.
bool pdf_to_png(const QString& pdf_path, const QString& png_path, int dpi = 50);

// Words of a page whose text is `text`, in reading order.
std::vector<pdf_word> find_words(const pdf_page& page, const QString& text);
