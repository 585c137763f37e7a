#pragma once
// Single-byte code pages of the system: DOS Cyrillic 866, in which tables
// store their texts, and Windows-1251, whose byte order the language uses.
// Our own small tables: the conversion must not depend on the host's locale.
#include <QString>
#include <memory>
#include <string>
#include <string_view>

namespace kv::dbf {

class CodePage {
public:
    enum class Id { Cp866, Cp1251, Latin1 };

    static const CodePage &cp866();
    static const CodePage &cp1251();
    // Bytes mapped one to one onto the first 256 characters: nothing is lost,
    // used when a table's OEM translation is switched off.
    static const CodePage &latin1();

    Id id() const { return id_; }
    QString decode(std::string_view bytes) const;
    // The same into a string whose room is reused.
    void decodeInto(std::string_view bytes, QString &out) const;
    // Characters the code page lacks become '?'.
    std::string encode(const QString &text) const;
    char encodeChar(QChar c) const;
    // Encodes the characters into out (text.size() bytes, '?' for those the
    // code page lacks); returns the place of the first lacking character, or
    // -1 when every one was held. One call per text, not per character.
    qsizetype encodeInto(QStringView text, char *out) const;
    QChar decodeChar(unsigned char b) const { return QChar(toUnicode_[b]); }

    // Case mapping on encoded bytes (Cyrillic included), for index keys.
    unsigned char upper(unsigned char b) const { return upper_[b]; }
    unsigned char lower(unsigned char b) const { return lower_[b]; }

private:
    explicit CodePage(Id id, const char16_t *high);
    Id id_;
    char16_t toUnicode_[256];
    // Byte of each BMP character ('?' where the code page has none): one
    // lookup per character when texts are encoded for storage.
    std::unique_ptr<unsigned char[]> fromUnicode_;
    unsigned char upper_[256];
    unsigned char lower_[256];
};

} // namespace kv::dbf
