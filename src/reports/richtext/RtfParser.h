#pragma once
// The RTF state machine: walks the tokens with a stack of group states and
// collects paragraphs, tables, pictures, fields and lists into an RtfModel.
// It reads what Word, WordPad and LibreOffice write; destinations it does
// not know are skipped, as RTF readers are meant to.
#include "RtfModel.h"
#include "RtfTokenizer.h"
#include <QByteArray>
#include <QHash>
#include <QString>
#include <string_view>
#include <vector>

namespace kv::reports {

class RtfParser {
public:
    explicit RtfParser(const QByteArray &data);
    RtfModel parse();

private:
    enum class Dest {
        Body,
        Skip,
        FontTable,
        FontEntry,
        ColorTable,
        Picture,
        FieldInstruction,
        ListTable,
        ListOverrideTable,
        NestTableProps,
        OldList
    };
    struct CharState {
        int font = -1;
        int halfPoints = 24;
        bool bold = false, italic = false, underline = false, strike = false;
        int fg = -1, bg = -1;
        int vertical = 0; // 1 superscript, -1 subscript
        QString href;
        bool operator==(const CharState &) const = default;
    };
    struct ParaState {
        Qt::Alignment align = Qt::AlignLeft;
        int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
        bool slMult = false;
        bool intbl = false;
        int itap = 1;
        bool pageBreakBefore = false;
        bool keepNext = false;
        int shading = -1;
        int ls = -1; // none
        int ilvl = 0;
    };
    struct GroupState {
        Dest dest = Dest::Body;
        CharState ch;
        ParaState para;
        int uc = 1;
    };
    struct Font {
        QString name;
        int charset = -1;
        int codePage = 0; // \cpg, over the charset
    };
    struct PictureState {
        QByteArray data;
        int nibble = -1;
        QByteArray kind;
        int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    };
    struct TableBuilder {
        RtfTable table;
        RtfRow row;
        QList<RtfBlock> cellBlocks;
        bool cellOpen = false;
    };
    struct ListDef {
        int id = 0;
        int nfc[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0}; // number format of each level
        int level = -1;
    };

    void handleWord(std::string_view word, bool hasParam, int param);
    bool handleCharWord(std::string_view word, bool hasParam, int param);
    bool handleParaWord(std::string_view word, bool hasParam, int param);
    bool handleTableWord(std::string_view word, bool hasParam, int param);
    bool handleDocWord(std::string_view word, bool hasParam, int param);
    bool startsDestination(std::string_view word);
    void handleSymbol(char c);
    void addText(const QString &text);
    void addBytes(const QByteArray &bytes);
    int textCodePage() const;
    void flushBytes();
    void endGroup();

    void endParagraph();
    void pageBreak();
    RtfParagraph takeParagraph();
    QTextCharFormat charFormat(const CharState &ch) const;
    QTextCharFormat makeCharFormat(const CharState &ch) const;
    QColor color(int index) const;
    void addPicture(const PictureState &p);

    int paragraphLevel() const;
    void syncTableDepth(int level);
    void closeTable();
    void endCell(int level);
    void endRow(int level);
    QList<RtfBlock> &container();
    RtfRowDef &rowDefForNew();
    RtfBorder *borderTarget();

    RtfTokenizer tokens_;
    std::vector<GroupState> stack_;
    GroupState state_;
    RtfModel model_;
    QHash<int, Font> fonts_;
    int currentFont_ = 0;
    int defaultFont_ = 0;
    int ansiCodePage_ = 1252;
    // Bytes of a double-byte code page wait here for the rest of their
    // character, which may come in the next token.
    QByteArray pendingBytes_;
    int pendingCodePage_ = 0;
    QList<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorTouched_ = false;
    QString fontName_;

    RtfParagraph current_;
    bool paragraphHasContent_ = false;
    bool pardSeen_ = false; // a paragraph was opened after the last \par
    bool pendingPageBreak_ = false;
    int skipChars_ = 0;
    bool starPending_ = false;
    bool groupOpened_ = false; // the last token opened a group
    int overflowDepth_ = 0; // groups open beyond the depth limit
    int groupDepthAtPicture_ = -1;
    PictureState picture_;
    QString fieldInstruction_;
    QTextListFormat::Style oldListStyle_ = QTextListFormat::ListStyleUndefined;
    int oldListLevel_ = 0;

    std::vector<TableBuilder> tables_;
    QHash<int, RtfRowDef> rowDefs_; // by nesting level
    int rowDefLevel_ = 1;
    RtfCellDef pendingCell_;
    int borderTarget_ = -1; // 0..3 cell, 4..7 row, -1 none

    QList<ListDef> lists_;
    QHash<int, int> overrides_; // \ls number -> list id
    int overrideListId_ = 0;
    PageSetup page_;
    bool pageTouched_ = false;
    bool sawRtf_ = false;
    // Runs mostly repeat the previous run's properties: its format is kept.
    mutable CharState cachedState_;
    mutable QTextCharFormat cachedFormat_;
    mutable int cachedTables_ = -1;
    int tablesVersion_ = 0; // grows when the font or colour table changes
};

} // namespace kv::reports
