#pragma once
// The header of a .dbf file: version, date of last update, record count,
// sizes, code page mark and field descriptors.
#include "FieldDef.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

namespace kv::dbf {

struct DbfHeader {
    static constexpr uint8_t kFoxBase = 0x03; // FoxPro/dBase III without memo
    static constexpr uint8_t kFoxProMemo = 0xF5; // FoxPro 2.x with memo
    static constexpr uint8_t kDbase3Memo = 0x83; // dBase III with .dbt memo
    static constexpr uint8_t kVisualFoxPro = 0x30;
    static constexpr uint8_t kVisualFoxProAuto = 0x31;
    static constexpr uint8_t kVisualFoxProVarchar = 0x32;
    static constexpr uint8_t kDbase4Memo = 0x8B;
    static constexpr uint8_t kDbase4SqlMemo = 0xCB;
    static constexpr uint8_t kCp866Mark = 0x26;
    static constexpr uint8_t kFlagStructuralIndex = 0x01;
    // Bytes 12..27 are reserved by the format; a protected table keeps the
    // check value of its password there (see TablePassword).
    static constexpr int kPasswordOffset = 12;
    static constexpr int kPasswordSize = 16;

    uint8_t version = kFoxBase;
    int updateYear = 0, updateMonth = 0, updateDay = 0;
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    uint8_t flags = 0;
    uint8_t codePageMark = kCp866Mark;
    std::string passwordCheck; // kPasswordSize bytes, or empty when the table is not protected
    RecordLayout layout;
    // Departures from the format that other readers accept and so do we
    // (a record length one byte off the fields, no fields at all); a table
    // that has any is only read, never written.
    QStringList anomalies;

    bool isVisualFoxPro() const
    {
        return version == kVisualFoxPro || version == kVisualFoxProAuto || version == kVisualFoxProVarchar;
    }
    // Memo pointers: ten ASCII digits in FoxPro 2.x and dBase III, a binary
    // 32-bit number in Visual FoxPro.
    bool binaryMemoPointers() const { return isVisualFoxPro(); }
    bool usesDbtMemo() const { return version == kDbase3Memo || dbase4Memo(); }
    // dBase IV keeps its block size in the .dbt header and a length before each memo.
    bool dbase4Memo() const { return version == kDbase4Memo || version == kDbase4SqlMemo; }
    // Fields whose bytes point into the memo file: B is a memo in dBase but
    // a double in Visual FoxPro.
    bool isMemoField(const FieldDef &field) const;
    bool hasMemo() const;

    // Parses and checks the first bytes of a file; throws DbfError (Corrupt)
    // naming the file when they contradict each other or the file size.
    static DbfHeader parse(const std::string &bytes, uint64_t fileSize, const QString &path);
    // Bytes needed to parse the header that starts with these 32 bytes.
    static uint32_t headerLengthOf(const std::string &first32);
    // Header bytes for a new table (FoxPro 2.x) with the given fields.
    std::string serialize() const;
    // Builds the header of a new FoxPro table; throws DbfError (Usage) on an invalid field.
    static DbfHeader forNewTable(const std::vector<FieldDef> &fields);
    void stampToday();
};

} // namespace kv::dbf
