#pragma once

// A printer that writes a PDF file on Letter (or another) paper and, like a
// real printer, cannot print the outer quarter inch of the sheet: its own
// printable area (the page layout's minimum margins) starts 18 points in from
// every edge.

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>

inline void make_pdf_printer(QPrinter& printer, const QString& file, QPageSize::PageSizeId paper) {
    const QMarginsF quarter_inch(18, 18, 18, 18);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageLayout(QPageLayout(QPageSize(paper), QPageLayout::Portrait, quarter_inch, QPageLayout::Point,
                                      quarter_inch));
}

inline void make_letter_pdf(QPrinter& printer, const QString& file) {
    make_pdf_printer(printer, file, QPageSize::Letter);
}
