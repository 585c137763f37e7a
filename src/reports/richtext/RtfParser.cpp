/*
 * Reads the token stream into an RtfModel. parse dispatches each token. Braces push and pop
 * GroupState, which holds the destination and the character and paragraph properties. Control
 * words go through handleWord, which handles the font, colour, picture and list tables by
 * destination and otherwise tries the character, paragraph, table and document handlers in turn.
 * Text bytes are decoded through the code page of the current font and become inlines of the open
 * paragraph. \par, \cell and \row move that paragraph into the innermost table being built in
 * tables_, or into the body. Tables open and close as the paragraphs' nesting level changes, and
 * each takes the row definition kept in rowDefs_ for its level.
 */
#include "RtfParser.h"

#include "CodePage.h"
#include "RichTextError.h"
#include "RtfCodePages.h"
#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

namespace kv::reports {

namespace {

constexpr size_t kMaxGroupDepth = 2000; // deeper nesting is a damaged or hostile file
constexpr int kMaxTableDepth = 8; // \itap beyond this is clamped: Qt lays out each level twice
// \cellx past this count is dropped; the cell itself still comes into the row.
constexpr int kMaxCellsInRow = 256;
constexpr double kTwipsPerPixel = 15.0; // 1440 twips an inch, 96 pixels an inch
constexpr int kMaxMeasureTwips = 31680; // 22 inches, the largest page

// 1440 twips give 96 pixels.
double px(int twips)
{
    return twips / kTwipsPerPixel;
}

// Control words that stand for text: all that is read of groups nested
// beyond the limit.
bool isPlainTextWord(const QByteArray &w)
{
    return w == "par" || w == "line" || w == "tab" || w == "u" || w == "emdash" || w == "endash" || w == "bullet"
        || w == "lquote" || w == "rquote" || w == "ldblquote" || w == "rdblquote" || w == "uc";
}

// A group whose destination is listed here is dropped whole: only \bin is still read in it, so its
// data leaves the stream.
bool isDestinationToSkip(std::string_view w)
{
    static const std::unordered_set<std::string_view> names
        = {"info", "stylesheet", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf",
            "footnote", "annotation", "pntext", "listtext", "xmlnstbl", "rsidtbl", "revtbl", "filetbl", "object",
            "nonshppict", "txe", "xe", "tc", "atnid", "atnauthor", "shpinst", "fldtype", "datafield", "template",
            "docvar", "userprops", "mmathPr", "latentstyles", "themedata", "colorschememapping", "datastore", "ftnsep",
            "ftnsepc", "aftnsep", "aftnsepc", "pgdsctbl", "leveltext", "levelnumbers", "bkmkstart", "bkmkend",
            "generator", "private", "pnseclvl", "listpicture", "protusertbl", "wgrffmtfilter", "nonesttables",
            "fontemb", "fontfile", "objdata", "blipuid", "hl", "hlfr", "hlsrc", "passwordhash"};
    return names.count(w) > 0;
}

// The highlight palette of \highlightN.
QColor highlightColor(int n)
{
    static const QRgb palette[] = {0, 0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0xFFFF00, 0xFFFFFF,
        0x000080, 0x008080, 0x008000, 0x800080, 0x800000, 0x808000, 0x808080, 0xC0C0C0};
    // Index 0 and any index past the palette give an invalid colour, which means no highlight.
    if (n <= 0 || n >= int(std::size(palette)))
        return QColor();
    return QColor(palette[n]);
}

// Takes the quoted target, after an optional \l switch, or else the first word after HYPERLINK.
// For example, HYPERLINK \l "top" gives top. Anything else gives an empty string, and no link is
// made.
QString hyperlinkTarget(const QString &instruction)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*HYPERLINK\\s+(?:\\\\l\\s+)?\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(instruction);
    if (m.hasMatch())
        return m.captured(1);
    static const QRegularExpression bare(
        QStringLiteral("^\\s*HYPERLINK\\s+(\\S+)"), QRegularExpression::CaseInsensitiveOption);
    const auto b = bare.match(instruction);
    return b.hasMatch() ? b.captured(1) : QString();
}

QTextListFormat::Style listStyleForNfc(int nfc)
{
    // 255 means a level without numbers; any value the switch does not name falls back to decimal.
    switch (nfc) {
    case 23:
        return QTextListFormat::ListDisc;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    case 255:
        return QTextListFormat::ListStyleUndefined;
    default:
        return QTextListFormat::ListDecimal;
    }
}

} // namespace

RtfParser::RtfParser(const QByteArray &data)
    : tokens_(data)
{
}

RtfModel RtfParser::parse()
{
    for (;;) {
        const RtfToken t = tokens_.next();
        // Any token other than text or a hex byte flushes bytes held for a multi-byte code page,
        // so a character never joins bytes from either side of a control word or a brace.
        if (!pendingBytes_.isEmpty() && t.kind != RtfToken::Kind::Text && t.kind != RtfToken::Kind::HexByte)
            flushBytes();
        // True only for the token that follows an opening brace.
        const bool atGroupStart = std::exchange(groupOpened_, false);
        // Only the file's outermost group is the document; what stands
        // before or after it is not read.
        if (stack_.empty() && t.kind != RtfToken::Kind::GroupStart && t.kind != RtfToken::Kind::End)
            continue;
        switch (t.kind) {
        case RtfToken::Kind::End:
            goto done;
        case RtfToken::Kind::GroupStart:
            // Groups beyond the limit are not kept apart: what they hold is
            // read as plain text of the group at the limit.
            if (stack_.size() >= kMaxGroupDepth || overflowDepth_ > 0) {
                // Counts the braces still open beyond the limit, so their closing braces do not
                // pop a group that was never pushed.
                ++overflowDepth_;
                break;
            }
            // The parent's state is saved, and the new group starts from a copy of it.
            stack_.push_back(state_);
            starPending_ = false;
            groupOpened_ = true;
            skipChars_ = 0;
            break;
        case RtfToken::Kind::GroupEnd:
            if (overflowDepth_ > 0) {
                --overflowDepth_;
                break;
            }
            endGroup();
            starPending_ = false;
            skipChars_ = 0;
            // The outermost group has closed: anything after it is not read.
            if (stack_.empty())
                goto done;
            break;
        case RtfToken::Kind::Word:
            if (skipChars_ > 0 && t.word != "bin") {
                --skipChars_;
                break;
            }
            if (overflowDepth_ > 0 && !isPlainTextWord(t.word))
                break;
            handleWord(std::string_view(t.word.constData(), size_t(t.word.size())), t.hasParam, t.param);
            starPending_ = false;
            break;
        case RtfToken::Kind::Symbol:
            // \* opens an optional destination only at the start of a group;
            // elsewhere the control word after it is read as any other (an
            // unknown one means nothing) and the group goes on.
            if (t.param == '*') {
                starPending_ = atGroupStart;
                break;
            }
            if (skipChars_ > 0) {
                --skipChars_;
                break;
            }
            handleSymbol(char(t.param));
            break;
        case RtfToken::Kind::HexByte:
            if (skipChars_ > 0) {
                --skipChars_;
                break;
            }
            addBytes(QByteArray(1, char(t.param)));
            break;
        case RtfToken::Kind::Text: {
            QByteArray bytes = t.word;
            if (skipChars_ > 0) {
                const int n = std::min<qsizetype>(skipChars_, bytes.size());
                bytes.remove(0, n);
                skipChars_ -= n;
            }
            if (!bytes.isEmpty())
                addBytes(bytes);
            break;
        }
        case RtfToken::Kind::Binary:
            // The data after \bin is taken in handleWord; a binary token is not read here.
            break;
        }
    }
done:
    // Bytes still held at the end are decoded as they stand.
    flushBytes();
    if (!sawRtf_)
        throw RichTextError(QStringLiteral("Файл не является документом RTF"));
    while (!stack_.empty())
        endGroup(); // a truncated file: close what is open, keep what was read
    // The last paragraph of a file needs no \par.
    if (paragraphHasContent_ || pardSeen_)
        endParagraph();
    // Closes every table still open, so its rows reach the body.
    syncTableDepth(0);
    // Page setup is given only when some page word was read; otherwise the model has none.
    if (pageTouched_)
        model_.pageSetup = page_;
    // Empty when the \deff font has no name in the font table.
    model_.defaultFont = fonts_.value(defaultFont_).name;
    return std::move(model_);
}

void RtfParser::endGroup()
{
    if (stack_.empty())
        return; // a stray closing brace
    // The last paragraph needs no \par: it ends with the file's group,
    // read while its paragraph properties still hold.
    if (stack_.size() == 1 && (paragraphHasContent_ || pardSeen_))
        endParagraph();
    const Dest ending = state_.dest;
    GroupState parent = stack_.back();
    stack_.pop_back();
    // Groups inside a picture keep its destination, so only the group that opened \pict adds it,
    // once.
    if (ending == Dest::Picture && parent.dest != Dest::Picture)
        addPicture(picture_);
    // A font entry ending without ';' (as in {\f0 Arial}) still gets its name. The version change
    // makes cached char formats build again with it.
    if ((ending == Dest::FontEntry || ending == Dest::FontTable) && !fontName_.trimmed().isEmpty()) {
        fonts_[currentFont_].name = fontName_.trimmed();
        fontName_.clear();
        ++tablesVersion_;
    }
    state_ = parent;
}

// Returns true when the word opens a destination or otherwise needs no further handling; it
// changes only the current group's state.
bool RtfParser::startsDestination(std::string_view w)
{
    Dest &dest = state_.dest;
    if (w == "rtf") {
        sawRtf_ = true;
        return true;
    }
    if (w == "fonttbl") {
        dest = Dest::FontTable;
        return true;
    }
    if (w == "colortbl") {
        dest = Dest::ColorTable;
        // A new colour table replaces the old one; indices count from its first entry.
        colors_.clear();
        ++tablesVersion_;
        red_ = green_ = blue_ = 0;
        colorTouched_ = false;
        return true;
    }
    if (w == "pict") {
        dest = Dest::Picture;
        picture_ = PictureState();
        return true;
    }
    // These shape groups are read as body, so the text and pictures inside them come into the
    // document.
    if (w == "shppict" || w == "shp" || w == "shprslt" || w == "result") {
        dest = Dest::Body;
        return true;
    }
    if (w == "field") {
        // Only the instruction is reset here; it is filled by \fldinst and read by \fldrslt.
        fieldInstruction_.clear();
        return true;
    }
    if (w == "fldinst") {
        dest = Dest::FieldInstruction;
        return true;
    }
    if (w == "fldrslt") {
        dest = Dest::Body;
        const QString target = hyperlinkTarget(fieldInstruction_);
        // The link goes into the char state of the result group, so it ends when that group
        // closes.
        if (!target.isEmpty())
            state_.ch.href = target;
        return true;
    }
    if (w == "listtable") {
        dest = Dest::ListTable;
        return true;
    }
    if (w == "listoverridetable") {
        dest = Dest::ListOverrideTable;
        return true;
    }
    if (w == "nesttableprops") {
        dest = Dest::NestTableProps;
        return true;
    }
    if (w == "pn") {
        dest = Dest::OldList;
        return true;
    }
    // Known destinations are matched first, so \* before one of them changes nothing; an unknown
    // word after \* skips its group.
    if (isDestinationToSkip(w) || starPending_) {
        dest = Dest::Skip;
        return true;
    }
    return false;
}

void RtfParser::handleWord(std::string_view w, bool hasParam, int param)
{
    // \bin is handled before the skip check, so its data is taken even in a skipped group.
    if (w == "bin") {
        const QByteArray data = tokens_.takeBinary(hasParam ? param : 0);
        if (state_.dest == Dest::Picture)
            picture_.data += data;
        return;
    }
    if (state_.dest == Dest::Skip)
        return;
    if (startsDestination(w))
        return;
    // Measures beyond the largest page are damage, and would make the
    // layout run forever: they are cut down to it. Character codes stay.
    if (hasParam && w != "u")
        param = std::clamp(param, -kMaxMeasureTwips, kMaxMeasureTwips);

    switch (state_.dest) {
    case Dest::FontTable:
    case Dest::FontEntry:
        // Each \f in the font table starts a new entry and clears the name gathered so far.
        if (w == "f" && hasParam) {
            currentFont_ = param;
            state_.dest = Dest::FontEntry;
            fontName_.clear();
        } else if (w == "fcharset" && hasParam) {
            fonts_[currentFont_].charset = param;
            ++tablesVersion_;
        } else if (w == "cpg" && hasParam) {
            fonts_[currentFont_].codePage = param;
        } else if (w == "u" && hasParam) {
            fontName_ += QChar(char16_t(param < 0 ? param + 65536 : param));
            skipChars_ = state_.uc;
        }
        return;
    case Dest::ColorTable:
        // Components are clamped to 0..255. An entry with no component word stays invalid, meaning
        // the default colour.
        if (w == "red")
            red_ = std::clamp(param, 0, 255), colorTouched_ = true;
        else if (w == "green")
            green_ = std::clamp(param, 0, 255), colorTouched_ = true;
        else if (w == "blue")
            blue_ = std::clamp(param, 0, 255), colorTouched_ = true;
        return;
    case Dest::Picture:
        // The kind is recorded for every picture format, but addPicture decodes only PNG, JPEG and
        // DIB, and data whose format was never named.
        if (w == "pngblip" || w == "jpegblip" || w == "dibitmap" || w == "wbitmap" || w == "wmetafile" || w == "emfblip"
            || w == "macpict")
            picture_.kind = QByteArray(w.data(), qsizetype(w.size()));
        else if (w == "picw")
            picture_.picw = param;
        else if (w == "pich")
            picture_.pich = param;
        else if (w == "picwgoal")
            picture_.goalw = param;
        else if (w == "pichgoal")
            picture_.goalh = param;
        else if (w == "picscalex")
            picture_.scalex = param;
        else if (w == "picscaley")
            picture_.scaley = param;
        return;
    case Dest::ListTable:
        // Each \listlevel moves the slot that the following \levelnfc fills; levels outside 0..8
        // are ignored.
        if (w == "list")
            lists_.append(ListDef());
        else if (!lists_.isEmpty()) {
            if (w == "listlevel")
                ++lists_.last().level;
            else if ((w == "levelnfc" || w == "levelnfcn") && lists_.last().level >= 0 && lists_.last().level < 9)
                lists_.last().nfc[lists_.last().level] = param;
            else if (w == "listid")
                lists_.last().id = param;
        }
        return;
    case Dest::ListOverrideTable:
        // \listid comes before \ls in an override; the pair maps the override number to that list.
        if (w == "listid")
            overrideListId_ = param;
        else if (w == "ls")
            overrides_[param] = overrideListId_;
        return;
    case Dest::OldList:
        // Once \pnlvlblt sets a bullet, later numbering words in the group cannot change it.
        if (w == "pnlvlblt")
            oldListStyle_ = QTextListFormat::ListDisc;
        else if (w == "pnlvl" && hasParam)
            oldListLevel_ = std::clamp(param, 1, 9) - 1;
        else if (oldListStyle_ == QTextListFormat::ListDisc)
            return;
        else if (w == "pndec" || w == "pnlvlbody" || w == "pnlvlcont")
            oldListStyle_ = QTextListFormat::ListDecimal;
        else if (w == "pnucrm")
            oldListStyle_ = QTextListFormat::ListUpperRoman;
        else if (w == "pnlcrm")
            oldListStyle_ = QTextListFormat::ListLowerRoman;
        else if (w == "pnucltr")
            oldListStyle_ = QTextListFormat::ListUpperAlpha;
        else if (w == "pnlcltr")
            oldListStyle_ = QTextListFormat::ListLowerAlpha;
        return;
    case Dest::NestTableProps:
        // Row properties of a nested table; what else a damaged one holds
        // is read as the body, as other readers show it.
        if (handleTableWord(w, hasParam, param))
            return;
        break;
    default:
        break;
    }
    if (handleCharWord(w, hasParam, param) || handleParaWord(w, hasParam, param) || handleTableWord(w, hasParam, param)
        || handleDocWord(w, hasParam, param))
        return;
    // Special characters and breaks count only in text destinations.
    if (state_.dest != Dest::Body && state_.dest != Dest::NestTableProps)
        return;
    // Special characters.
    static const struct {
        const char *word;
        char16_t ch;
    } specials[] = {{"tab", u'\t'}, {"line", u'\x2028'}, {"emdash", u'\x2014'}, {"endash", u'\x2013'},
        {"bullet", u'\x2022'}, {"lquote", u'\x2018'}, {"rquote", u'\x2019'}, {"ldblquote", u'\x201C'},
        {"rdblquote", u'\x201D'}, {"emspace", u'\x2003'}, {"enspace", u'\x2002'}, {"qmspace", u'\x2005'}};
    for (const auto &s : specials)
        if (w == s.word) {
            addText(QString(QChar(s.ch)));
            return;
        }
    if (w == "par" || w == "sect") {
        endParagraph();
    } else if (w == "page") {
        pageBreak();
    } else if (w == "cell") {
        endCell(1);
    } else if (w == "nestcell") {
        // Nesting level comes from \itap, at least 2 and at most kMaxTableDepth.
        endCell(std::clamp(state_.para.itap, 2, kMaxTableDepth));
    } else if (w == "row") {
        endRow(1);
    } else if (w == "nestrow") {
        // A nested row ends at the current depth, but never at the outermost table.
        endRow(std::max<int>(2, int(tables_.size())));
    } else if (w == "u" && hasParam) {
        // Negative values are signed 16-bit, as in the font table.
        const int code = param < 0 ? param + 65536 : param;
        addText(QString(QChar(char16_t(code))));
        skipChars_ = state_.uc;
    }
}

bool RtfParser::handleCharWord(std::string_view w, bool hasParam, int param)
{
    CharState &ch = state_.ch;
    // A word without a parameter, or with a nonzero one, turns the property on; \b0 turns it off.
    const bool on = !hasParam || param != 0;
    if (w == "plain") {
        const QString href = ch.href; // a hyperlink's runs keep their link across \plain
        // \plain keeps the document's default font rather than font 0.
        ch = CharState();
        ch.font = defaultFont_;
        ch.href = href;
    } else if (w == "b")
        ch.bold = on;
    else if (w == "i")
        ch.italic = on;
    else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth" || w == "ulwave")
        ch.underline = on;
    else if (w == "ulnone")
        ch.underline = false;
    else if (w == "strike" || w == "striked")
        ch.strike = on;
    else if (w == "f" && hasParam)
        ch.font = param;
    else if (w == "fs" && hasParam)
        ch.halfPoints = std::clamp(param, 2, 3276);
    else if (w == "cf")
        ch.fg = param;
    else if (w == "cb" || w == "chcbpat")
        ch.bg = param;
    else if (w == "highlight")
        ch.bg = param > 0 ? -1000 - param : -1;
    else if (w == "super")
        ch.vertical = 1;
    else if (w == "sub")
        ch.vertical = -1;
    else if (w == "nosupersub")
        ch.vertical = 0;
    else if (w == "uc")
        state_.uc = std::clamp(param, 0, 10);
    else
        return false;
    return true;
}

bool RtfParser::handleParaWord(std::string_view w, bool hasParam, int param)
{
    ParaState &p = state_.para;
    if (w == "pard") {
        p = ParaState();
        // Only a \pard in the body marks a paragraph, so that an unended last paragraph still
        // counts at the end.
        pardSeen_ = state_.dest == Dest::Body;
        oldListStyle_ = QTextListFormat::ListStyleUndefined;
        oldListLevel_ = 0;
    } else if (w == "ql")
        p.align = Qt::AlignLeft;
    else if (w == "qc")
        p.align = Qt::AlignHCenter;
    else if (w == "qr")
        p.align = Qt::AlignRight;
    else if (w == "qj" || w == "qd")
        p.align = Qt::AlignJustify;
    else if (w == "li" || w == "lin")
        p.li = param;
    else if (w == "ri" || w == "rin")
        p.ri = param;
    else if (w == "fi")
        p.fi = param;
    else if (w == "sb")
        p.sb = param;
    else if (w == "sa")
        p.sa = param;
    else if (w == "sl")
        p.sl = param;
    else if (w == "slmult")
        p.slMult = param != 0;
    else if (w == "intbl")
        p.intbl = true;
    else if (w == "itap" && hasParam) {
        // \itap0 takes the paragraph out of every table.
        p.itap = std::clamp(param, 0, kMaxTableDepth);
        p.intbl = p.itap > 0;
    } else if (w == "pagebb")
        p.pageBreakBefore = !hasParam || param != 0;
    else if (w == "keepn")
        p.keepNext = true;
    else if (w == "cbpat")
        p.shading = param;
    else if (w == "ls")
        p.ls = param;
    else if (w == "ilvl")
        p.ilvl = std::clamp(param, 0, 8);
    else
        return false;
    return true;
}

// Targets 0 to 3 are the sides of the pending cell and 4 to 7 the row's default sides; any other
// value means no target.
RtfBorder *RtfParser::borderTarget()
{
    if (borderTarget_ >= 0 && borderTarget_ < 4)
        return &pendingCell_.borders[borderTarget_];
    if (borderTarget_ >= 4 && borderTarget_ < 8)
        return &rowDefs_[rowDefLevel_].borders[borderTarget_ - 4];
    return nullptr;
}

bool RtfParser::handleTableWord(std::string_view w, [[maybe_unused]] bool hasParam, int param)
{
    if (w == "trowd") {
        // Body rows define level 1. In \nesttableprops, which follows a nested row's cells, the
        // definition is for the current depth, at least 2.
        rowDefLevel_ = state_.dest == Dest::NestTableProps ? std::max<int>(2, int(tables_.size())) : 1;
        rowDefs_[rowDefLevel_] = RtfRowDef();
        pendingCell_ = RtfCellDef();
        borderTarget_ = -1;
        return true;
    }
    RtfRowDef &row = rowDefs_[rowDefLevel_];
    // Cell properties come before their \cellx, which closes the pending definition with its right
    // boundary.
    if (w == "cellx") {
        pendingCell_.right = param;
        if (row.cells.size() < kMaxCellsInRow)
            row.cells.append(pendingCell_);
        pendingCell_ = RtfCellDef();
        borderTarget_ = -1;
    } else if (w == "trgaph")
        row.gap = std::max(0, param);
    else if (w == "trleft")
        row.left = param;
    else if (w == "trrh")
        row.height = param;
    else if (w == "trpaddl")
        row.paddingTwips = std::max(0, param);
    else if (w == "trhdr")
        row.header = true;
    else if (w == "trqc")
        row.align = Qt::AlignHCenter;
    else if (w == "trqr")
        row.align = Qt::AlignRight;
    else if (w == "clmgf")
        pendingCell_.hMergeFirst = true;
    else if (w == "clmrg")
        pendingCell_.hMergeNext = true;
    else if (w == "clvmgf")
        pendingCell_.vMergeFirst = true;
    else if (w == "clvmrg")
        pendingCell_.vMergeNext = true;
    else if (w == "clcbpat")
        pendingCell_.background = color(param);
    else if (w == "clvertalc")
        pendingCell_.vAlign = Qt::AlignVCenter;
    else if (w == "clvertalb")
        pendingCell_.vAlign = Qt::AlignBottom;
    else if (w == "clvertalt")
        pendingCell_.vAlign = Qt::AlignTop;
    else if (w == "clbrdrt" || w == "clbrdrl" || w == "clbrdrb" || w == "clbrdrr") {
        static const char sides[] = "tlbr";
        // w[6] is the side letter: clbrdrl gives 1, and trbrdrl gives 4 + 1 = 5.
        borderTarget_ = int(std::strchr(sides, w[6]) - sides);
    } else if (w == "trbrdrt" || w == "trbrdrl" || w == "trbrdrb" || w == "trbrdrr") {
        static const char sides[] = "tlbr";
        borderTarget_ = 4 + int(std::strchr(sides, w[6]) - sides);
    } else if (w == "brdrt" || w == "brdrl" || w == "brdrb" || w == "brdrr" || w == "box" || w == "brdrbtw"
        || w == "trbrdrh" || w == "trbrdrv")
        borderTarget_ = -1;
    else if (w.starts_with("brdr")) {
        RtfBorder *b = borderTarget();
        if (!b)
            return true;
        // Any brdr word makes the target present; a style word not listed here counts as solid.
        b->present = true;
        if (w == "brdrw")
            b->widthTwips = std::clamp(param, 0, 1000);
        else if (w == "brdrcf")
            b->color = color(param);
        else if (w == "brdrnone" || w == "brdrnil")
            b->style = QTextFrameFormat::BorderStyle_None;
        else if (w == "brdrdb")
            b->style = QTextFrameFormat::BorderStyle_Double;
        else if (w == "brdrdot")
            b->style = QTextFrameFormat::BorderStyle_Dotted;
        else if (w == "brdrdash" || w == "brdrdashsm")
            b->style = QTextFrameFormat::BorderStyle_Dashed;
        else
            b->style = QTextFrameFormat::BorderStyle_Solid;
    } else
        return false;
    return true;
}

bool RtfParser::handleDocWord(std::string_view w, bool hasParam, int param)
{
    // 1440 twips an inch, 25.4 mm an inch: \paperw11906 gives 210 mm.
    auto mm = [](int twips) { return twips / 1440.0 * 25.4; };
    if (w == "ansicpg")
        ansiCodePage_ = param;
    else if (w == "ansi")
        ansiCodePage_ = 1252;
    else if (w == "mac")
        ansiCodePage_ = 10000;
    else if (w == "pc")
        ansiCodePage_ = 437;
    else if (w == "pca")
        ansiCodePage_ = 850;
    else if (w == "deff") {
        defaultFont_ = param;
        // \deff also sets the current font, so text before any \f uses it.
        state_.ch.font = param;
    } else if (w == "paperw" && param > 0) {
        const QSizeF size = page_.paper.size(QPageSize::Millimeter);
        page_.paper = QPageSize(QSizeF(mm(param), size.height()), QPageSize::Millimeter);
        pageTouched_ = true;
    } else if (w == "paperh" && param > 0) {
        const QSizeF size = page_.paper.size(QPageSize::Millimeter);
        page_.paper = QPageSize(QSizeF(size.width(), mm(param)), QPageSize::Millimeter);
        pageTouched_ = true;
    } else if (w == "margl")
        page_.leftMm = mm(param), pageTouched_ = true;
    else if (w == "margr")
        page_.rightMm = mm(param), pageTouched_ = true;
    else if (w == "margt")
        page_.topMm = mm(param), pageTouched_ = true;
    else if (w == "margb")
        page_.bottomMm = mm(param), pageTouched_ = true;
    else if (w == "landscape")
        page_.landscape = true, pageTouched_ = true;
    else
        return false;
    (void)hasParam;
    return true;
}

void RtfParser::handleSymbol(char c)
{
    if (state_.dest == Dest::Skip)
        return;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        addText(QString(QLatin1Char(c)));
        break;
    case '~':
        addText(QString(QChar(0x00A0)));
        break;
    case '_':
        addText(QString(QChar(0x2011)));
        break;
    case '-':
        break; // optional hyphen
    case '\t':
        addText(QStringLiteral("\t"));
        break;
    default:
        break;
    }
}

// A font's \cpg comes first, then the code page of its \fcharset; a font without either, or a font
// not in the table, uses the document's code page.
int RtfParser::textCodePage() const
{
    const auto it = fonts_.constFind(state_.ch.font);
    if (it != fonts_.constEnd()) {
        if (it->codePage > 0)
            return it->codePage;
        if (const int cp = codePageForCharset(it->charset))
            return cp;
    }
    return ansiCodePage_;
}

void RtfParser::flushBytes()
{
    if (pendingBytes_.isEmpty())
        return;
    // The buffer is emptied before addText, which sees only the decoded text.
    const QByteArray bytes = std::exchange(pendingBytes_, QByteArray());
    addText(decodeCodePage(pendingCodePage_, bytes));
}

void RtfParser::addBytes(const QByteArray &bytes)
{
    switch (state_.dest) {
    case Dest::Picture:
        // Characters that are not hex digits, such as line breaks, are skipped. Digits pair into
        // bytes ("8" then "9" gives 0x89), and a lone digit waits in nibble for the next token.
        for (char c : bytes) {
            int v;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            else
                continue;
            if (picture_.nibble < 0)
                picture_.nibble = v;
            else {
                picture_.data.append(char(picture_.nibble * 16 + v));
                picture_.nibble = -1;
            }
        }
        return;
    case Dest::ColorTable:
        for (char c : bytes)
            if (c == ';') {
                colors_.append(colorTouched_ ? QColor(red_, green_, blue_) : QColor());
                ++tablesVersion_;
                red_ = green_ = blue_ = 0;
                colorTouched_ = false;
            }
        return;
    case Dest::FontTable:
    case Dest::FontEntry: {
        const auto font = fonts_.constFind(currentFont_);
        // A name decodes with its font's own code page unless that page is unknown or multi-byte,
        // then with the document's page, since the bytes here are decoded at once and not held for
        // the rest of a character.
        int cp = font == fonts_.constEnd() ? 0 : font->codePage ? font->codePage : codePageForCharset(font->charset);
        if (cp == 0 || isMultiByteCodePage(cp))
            cp = ansiCodePage_;
        const QString text = decodeCodePage(cp, bytes);
        for (QChar c : text) {
            if (c == QLatin1Char(';')) {
                if (!fontName_.trimmed().isEmpty())
                    fonts_[currentFont_].name = fontName_.trimmed();
                fontName_.clear();
                ++tablesVersion_;
            } else {
                fontName_.append(c);
            }
        }
        return;
    }
    case Dest::Body:
    case Dest::NestTableProps:
    case Dest::FieldInstruction: {
        // Bytes for a multi-byte page wait for the next non-text token or a change of page;
        // single-byte pages decode at once.
        const int cp = textCodePage();
        if (!pendingBytes_.isEmpty() && pendingCodePage_ != cp)
            flushBytes();
        pendingBytes_ += bytes;
        pendingCodePage_ = cp;
        if (!isMultiByteCodePage(cp))
            flushBytes();
        return;
    }
    default:
        return;
    }
}

void RtfParser::addText(const QString &text)
{
    // Field instructions gather as plain text, read when the field's result group starts.
    if (state_.dest == Dest::FieldInstruction) {
        fieldInstruction_ += text;
        return;
    }
    if (state_.dest != Dest::Body && state_.dest != Dest::NestTableProps)
        return;
    const QTextCharFormat format = charFormat(state_.ch);
    // Text joins the last run if that run is text with the same format, so runs split only where
    // the format changes.
    if (!current_.inlines.isEmpty() && current_.inlines.last().image.isNull()
        && current_.inlines.last().format == format)
        current_.inlines.last().text += text;
    else
        current_.inlines.append(RtfInline {text, format, QImage(), QSizeF()});
    paragraphHasContent_ = true;
}

QColor RtfParser::color(int index) const
{
    // -1000 and below come from \highlight; any other index outside the colour table gives an
    // invalid colour.
    if (index <= -1000)
        return highlightColor(-1000 - index);
    if (index < 0 || index >= colors_.size())
        return QColor();
    return colors_[index];
}

QTextCharFormat RtfParser::charFormat(const CharState &ch) const
{
    // The cached format is rebuilt when the char state differs or any table changed since it was
    // made.
    if (cachedTables_ != tablesVersion_ || !(cachedState_ == ch)) {
        cachedFormat_ = makeCharFormat(ch);
        cachedState_ = ch;
        cachedTables_ = tablesVersion_;
    }
    return cachedFormat_;
}

QTextCharFormat RtfParser::makeCharFormat(const CharState &ch) const
{
    QTextCharFormat f;
    const auto font = fonts_.constFind(ch.font);
    if (font != fonts_.constEnd() && !font->name.isEmpty())
        f.setFontFamilies(QStringList {font->name});
    // halfPoints is clamped on \fs: \fs24 gives 12 points.
    f.setFontPointSize(ch.halfPoints / 2.0);
    if (ch.bold)
        f.setFontWeight(QFont::Bold);
    if (ch.italic)
        f.setFontItalic(true);
    if (ch.underline)
        f.setFontUnderline(true);
    if (ch.strike)
        f.setFontStrikeOut(true);
    const QColor fg = color(ch.fg);
    if (fg.isValid())
        f.setForeground(fg);
    const QColor bg = color(ch.bg);
    if (bg.isValid())
        f.setBackground(bg);
    if (ch.vertical > 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (ch.vertical < 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (!ch.href.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(ch.href);
    }
    return f;
}

// Pictures in a skipped group are dropped.
void RtfParser::addPicture(const PictureState &p)
{
    if (state_.dest == Dest::Skip)
        return;
    QByteArray data = p.data;
    if (p.kind == "dibitmap") {
        // A DIB lacks the 14-byte file header that makes it a BMP file.
        QByteArray header("BM", 2);
        // The header gives the file size and the offset of the pixels: file header, info header
        // and palette. Example: an 8-bit DIB with a 40-byte header and no colour count gives 14 +
        // 40 + 256 * 4 = 1078.
        const quint32 size = quint32(data.size() + 14);
        header.append(reinterpret_cast<const char *>(&size), 4);
        header.append(QByteArray(4, '\0'));
        quint32 offset = 14;
        if (data.size() >= 40) {
            quint32 headerSize, bits, colorsUsed;
            quint16 bitCount;
            std::memcpy(&headerSize, data.constData(), 4);
            std::memcpy(&bitCount, data.constData() + 14, 2);
            std::memcpy(&colorsUsed, data.constData() + 32, 4);
            bits = bitCount <= 8 ? (colorsUsed ? colorsUsed : (1u << bitCount)) : 0;
            offset += std::min<quint32>(headerSize, 1024) + std::min<quint32>(bits, 256) * 4;
        }
        header.append(reinterpret_cast<const char *>(&offset), 4);
        data = header + data;
    }
    QImage image;
    // Data without a named format is left for QImageReader to recognise.
    if (p.kind == "pngblip" || p.kind == "jpegblip" || p.kind == "dibitmap" || p.kind.isEmpty()) {
        QBuffer buffer(&data);
        QImageReader reader(&buffer);
        // QImageReader counts the limit in megabytes; a larger image is not read.
        reader.setAllocationLimit(128);
        image = reader.read();
    }
    if (image.isNull())
        return; // metafiles and damaged pictures are left out; the text stays
    QSizeF size(image.width(), image.height());
    // Goal twips are scaled by percent: \picwgoal1440 with \picscalex50 gives 96 * 0.5 = 48 px.
    // Without both goals the image keeps its pixel size.
    if (p.goalw > 0 && p.goalh > 0)
        size = QSizeF(
            px(p.goalw) * std::clamp(p.scalex, 1, 1000) / 100.0, px(p.goalh) * std::clamp(p.scaley, 1, 1000) / 100.0);
    current_.inlines.append(RtfInline {QString(), charFormat(state_.ch), image, size});
    paragraphHasContent_ = true;
}

int RtfParser::paragraphLevel() const
{
    // A paragraph in a table is at least level 1; \intbl without \itap counts as level 1.
    return state_.para.intbl ? std::clamp(state_.para.itap, 1, kMaxTableDepth) : 0;
}

RtfParagraph RtfParser::takeParagraph()
{
    RtfParagraph p = std::move(current_);
    current_ = RtfParagraph();
    paragraphHasContent_ = false;
    pardSeen_ = false;
    const ParaState &ps = state_.para;
    QTextBlockFormat &f = p.format;
    if (ps.align != Qt::AlignLeft)
        f.setAlignment(ps.align);
    if (ps.li)
        f.setLeftMargin(px(ps.li));
    if (ps.ri)
        f.setRightMargin(px(ps.ri));
    if (ps.fi)
        f.setTextIndent(px(ps.fi));
    if (ps.sb)
        f.setTopMargin(px(ps.sb));
    if (ps.sa)
        f.setBottomMargin(px(ps.sa));
    // \sl360\slmult1 gives 150 % proportional; \sl-240 gives an exact 16 px. A positive \sl
    // without \slmult is not used.
    if (ps.sl > 0 && ps.slMult)
        f.setLineHeight(ps.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (ps.sl < 0)
        f.setLineHeight(px(-ps.sl), QTextBlockFormat::FixedHeight);
    if (ps.pageBreakBefore || pendingPageBreak_)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // A \page before the paragraph is used once, here.
    pendingPageBreak_ = false;
    const QColor shade = color(ps.shading);
    if (shade.isValid())
        f.setBackground(shade);
    p.markFormat = charFormat(state_.ch);
    // The paragraph mark keeps the run's format but not its link.
    p.markFormat.clearProperty(QTextFormat::AnchorHref);
    p.markFormat.clearProperty(QTextFormat::IsAnchor);
    // \ls0 is a list too when the override table names it (LibreOffice writes it).
    if (ps.ls > 0 || (ps.ls == 0 && overrides_.contains(0))) {
        // The override number gives the list id; an override not in the table gives -1, which
        // matches no list, so the paragraph is numbered decimal. Paragraphs of the same override
        // share listId.
        const int listId = overrides_.value(ps.ls, -1);
        int nfc = 0;
        for (const ListDef &l : lists_)
            if (l.id == listId)
                nfc = l.nfc[ps.ilvl];
        p.listStyle = listStyleForNfc(nfc);
        p.listId = ps.ls;
        p.listLevel = ps.ilvl;
    } else if (oldListStyle_ != QTextListFormat::ListStyleUndefined) {
        p.listStyle = oldListStyle_;
        // Old-style paragraphs all share id -1, which the builder reads as a list that lasts only
        // while they follow each other.
        p.listId = -1;
        p.listLevel = oldListLevel_;
    }
    return p;
}

QList<RtfBlock> &RtfParser::container()
{
    if (tables_.empty())
        return model_.body;
    // Marks the cell as holding content, so that closing its table or row keeps it even without
    // \cell.
    tables_.back().cellOpen = true;
    return tables_.back().cellBlocks;
}

void RtfParser::endParagraph()
{
    // The paragraph's level first closes deeper tables or opens new ones, so it goes into the
    // right container.
    syncTableDepth(paragraphLevel());
    RtfBlock block;
    block.paragraph = takeParagraph();
    container().append(std::move(block));
}

void RtfParser::pageBreak()
{
    // "text\page more": the text before the break keeps its paragraph.
    if (paragraphHasContent_)
        endParagraph();
    pendingPageBreak_ = true;
}

// Opening tables one level at a time; a page break waiting before a new table goes to that table
// instead of a paragraph.
void RtfParser::syncTableDepth(int level)
{
    level = std::clamp(level, 0, kMaxTableDepth);
    while (int(tables_.size()) > level)
        closeTable();
    while (int(tables_.size()) < level) {
        tables_.emplace_back();
        if (pendingPageBreak_) {
            tables_.back().table.pageBreakBefore = true;
            pendingPageBreak_ = false;
        }
    }
}

void RtfParser::closeTable()
{
    const int level = int(tables_.size());
    TableBuilder tb = std::move(tables_.back());
    tables_.pop_back();
    // A cell that has content but no \cell still ends the table's last row.
    if (tb.cellOpen || !tb.cellBlocks.isEmpty()) {
        tb.row.cells.append(RtfCell {std::move(tb.cellBlocks)});
        tb.cellBlocks.clear();
    }
    if (!tb.row.cells.isEmpty()) {
        // The row definition is read when the row closes, because a nested row's properties come
        // after its cells.
        tb.row.def = rowDefs_.value(level);
        tb.table.rows.append(std::move(tb.row));
    }
    // The finished table goes into the enclosing cell, or into the body when no table remains
    // open.
    QList<RtfBlock> &parent = container();
    if (tb.table.rows.isEmpty())
        return;
    RtfBlock block;
    block.table = std::make_shared<RtfTable>(std::move(tb.table));
    parent.append(std::move(block));
}

void RtfParser::endCell(int level)
{
    syncTableDepth(level);
    RtfBlock block;
    // The paragraph before \cell is the cell's last block, even when it is empty.
    block.paragraph = takeParagraph();
    TableBuilder &tb = tables_.back();
    tb.cellBlocks.append(std::move(block));
    tb.row.cells.append(RtfCell {std::move(tb.cellBlocks)});
    tb.cellBlocks.clear();
    tb.cellOpen = false;
}

void RtfParser::endRow(int level)
{
    // \row opens tables to its level when needed, then closes any deeper ones still open.
    if (int(tables_.size()) < level)
        syncTableDepth(level);
    while (int(tables_.size()) > level)
        closeTable();
    TableBuilder &tb = tables_.back();
    if (tb.cellOpen || !tb.cellBlocks.isEmpty()) {
        tb.row.cells.append(RtfCell {std::move(tb.cellBlocks)});
        tb.cellBlocks.clear();
        tb.cellOpen = false;
    }
    // A row without cells is dropped, and no row definition is used.
    if (tb.row.cells.isEmpty())
        return;
    tb.row.def = rowDefs_.value(level);
    tb.table.rows.append(std::move(tb.row));
    tb.row = RtfRow();
}

} // namespace kv::reports
