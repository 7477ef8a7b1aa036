/*
 * Runs pdftotext and pdftoppm as child processes: read_pdf parses the -bbox HTML into pages of
 * boxed words, which find_words then filters by exact text, and pdf_to_png renders the first page
 * to an image. Each tool gets thirty seconds; a timeout or a nonzero exit yields an empty vector
 * or false.
 */
#include "pdf_reader.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

std::vector<pdf_page> read_pdf(const QString& path) {
    std::vector<pdf_page> pages;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return pages;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page_re(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression word_re(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // One alternation keeps page and word tags in document order, so each word joins the latest
    // page; captures 1–2 hold the page size, and 3–7 hold the word box and text.
    static const QRegularExpression any_re(page_re.pattern() + QStringLiteral("|") + word_re.pattern());
    for (auto it = any_re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // A word seen before any page tag is dropped.
        if (!m.captured(1).isEmpty()) {
            pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        } else if (!pages.empty()) {
            QString text = m.captured(7);
            // &amp; goes last so that "&amp;lt;" becomes "&lt;", not "<".
            text.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            pages.back().words.push_back({text, m.captured(3).toDouble(), m.captured(4).toDouble(),
                                          m.captured(5).toDouble(), m.captured(6).toDouble()});
        }
    }
    return pages;
}

bool pdf_to_png(const QString& pdf_path, const QString& png_path, int dpi) {
    QString base = png_path;
    // With -singlefile pdftoppm appends ".png" itself, so "out.png" is cut to "out" and the file
    // written is "out.png".
    if (base.endsWith(QStringLiteral(".png")))
        base.chop(4);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdf_path, base});
    return p.waitForFinished(30000) && p.exitCode() == 0 && QFileInfo::exists(base + QStringLiteral(".png"));
}

std::vector<pdf_word> find_words(const pdf_page& page, const QString& text) {
    std::vector<pdf_word> out;
    for (const auto& w : page.words)
        if (w.text == text)
            out.push_back(w);
    return out;
}
