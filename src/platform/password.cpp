#include "platform/password.h"

#include "platform/text_util.h"

#include <sodium.h>

#include <QByteArray>
#include <QRegularExpression>
#include <stdexcept>

namespace {

void init_sodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

// The bytes that are digested: the text in one letter case (Unicode case
// folding), in composed form so that equal-looking texts give equal bytes.
QByteArray folded_bytes(const QString& typed) {
    return typed.normalized(QString::NormalizationForm_C).toCaseFolded().toUtf8();
}

// Wipes a byte array that held a password before it is released.
struct wiped {
    QByteArray bytes;
    ~wiped() {
        if (!bytes.isEmpty()) sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    }
};

constexpr char digest_prefix[] = "$argon2id$v=";

// The digests made here end in a salt of 16 bytes and a hash of 32, each in
// unpadded base64: a digest cut short in its hash still reads as a digest,
// but no password matches it.
bool whole_shape(const QString& text) {
    static const QRegularExpression shape(QStringLiteral(R"(\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43}$)"));
    return shape.match(text).hasMatch();
}

// True when a digest costs no more to check than the digests the program
// makes: memory (m, KiB), passes (t) and lanes (p) each no higher. A
// hand-edited digest with higher costs could take hours or all the memory
// there is to check, so it is never checked.
bool within_cost(const QString& digest) {
    static const QRegularExpression costs(QStringLiteral(R"(^\$argon2id\$v=\d+\$m=(\d+),t=(\d+),p=(\d+)\$)"));
    const QRegularExpressionMatch found = costs.match(digest);
    if (!found.hasMatch()) return false;
    bool ok_m = false, ok_t = false, ok_p = false;
    const qulonglong m = found.captured(1).toULongLong(&ok_m);
    const qulonglong t = found.captured(2).toULongLong(&ok_t);
    const qulonglong p = found.captured(3).toULongLong(&ok_p);
    return ok_m && ok_t && ok_p && m <= crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024 &&
           t <= crypto_pwhash_OPSLIMIT_INTERACTIVE && p <= 1;
}

}  // namespace

namespace password {

QString digest(const QString& typed) {
    if (typed.isEmpty()) return {};
    init_sodium();
    wiped clear{folded_bytes(typed)};
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, clear.bytes.constData(), static_cast<unsigned long long>(clear.bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("the password digest could not be made");
    return QString::fromLatin1(out);
}

bool matches(const QString& typed, const QString& stored) {
    if (stored.isEmpty()) return typed.isEmpty();
    if (typed.isEmpty() || !is_digest(stored) || !within_cost(stored)) return false;
    init_sodium();
    const QByteArray form = stored.toLatin1();
    wiped clear{folded_bytes(typed)};
    return crypto_pwhash_str_verify(form.constData(), clear.bytes.constData(),
                                    static_cast<unsigned long long>(clear.bytes.size())) == 0;
}

bool is_digest(const QString& text) {
    if (!text.startsWith(QLatin1String(digest_prefix)) || text.size() >= int(crypto_pwhash_STRBYTES) ||
        !whole_shape(text))
        return false;
    for (QChar c : text)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e) return false;
    init_sodium();
    // -1 means the text is not a well-formed digest; 0 or 1 that it is one
    // (1: made with other limits, still verifiable).
    const QByteArray form = text.toLatin1();
    return crypto_pwhash_str_needs_rehash(form.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

bool looks_like_digest(const QString& text) {
    // Every digest begins "$argon2"; a value cut within those letters
    // begins like one too.
    const QString start = QStringLiteral("$argon2");
    if (text.isEmpty()) return false;
    if (text.startsWith(start) || start.startsWith(text)) return true;
    // Its costs, and its salt and hash, in any letter case for the costs: a
    // value whose beginning is damaged still holds them.
    static const QRegularExpression costs(QStringLiteral(R"(\$v=\d+\$m=\d+,t=\d+,p=\d+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression salt_and_hash(QStringLiteral(R"(\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43})"));
    return costs.match(text).hasMatch() || salt_and_hash.match(text).hasMatch();
}

bool untypable(const QString& value) { return !one_line_text(value); }

bool damaged_digest(const QString& value) {
    if (value.isEmpty() || (is_digest(value) && within_cost(value))) return false;
    return looks_like_digest(value) || untypable(value);
}

QString from_store(const QString& value) {
    if (value.isEmpty()) return value;
    // A digest dearer to check than the program's own, or one too damaged to
    // read, is a damaged setting: only what could have been typed is taken
    // for a clear password.
    if (damaged_digest(value)) return {};
    if (is_digest(value)) return value;
    return digest(value);
}

}  // namespace password
