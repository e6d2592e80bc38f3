/*
 * Reads an .xlsx workbook, a zip package of XML parts, into sheet names, defined names, shared
 * texts, formats and, on demand, the contents of one sheet. open clears the old state and follows
 * the package's relationships to the workbook part; readWorkbook then lists the sheets and loads
 * shared strings, theme and styles. readSheet checks cells against those lists, so it needs a
 * successful open before it. Each part is opened by openXml, parsed, and ended by closeXml, which
 * turns whatever stopped the parser into a message. Two running totals, bytesRead_ for inflated
 * parts and held_ for kept data, bound the work; a failure leaves its text in error_ and returns
 * false.
 */
#include "platform/workbook/workbook_reader.h"

#include "platform/workbook/xlsx_styles.h"
#include "platform/workbook/xlsx_theme.h"
#include "platform/workbook/xml_guard.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace {

const QLatin1String Main("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");

// The folder part of a part name, with its slash ("xl/" for "xl/workbook.xml").
QString FolderOf(const QString& part) {
    // A name without a slash lies at the package root and gives an empty folder, so the result can
    // be put before a file name in either case.
    const qsizetype slash = part.lastIndexOf('/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship's target as a part name: absolute targets start at the package root,
// relative ones at the folder of the part that holds the relationship.
QString Resolve(const QString& fromPart, const QString& target) {
    // From "xl/workbook.xml", the target "worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml", "../docProps/app.xml" becomes "docProps/app.xml", and
    // "/xl/styles.xml" becomes "xl/styles.xml".
    QString path = target.startsWith('/') ? target.mid(1) : FolderOf(fromPart) + target;
    QStringList out;
    for (const QString& piece : path.split('/')) {
        // A ".." at the root is dropped, since removeLast must not be called on an empty list; the
        // result cannot climb out of the package.
        if (piece == QLatin1String(".."))
            out.isEmpty() ? void() : out.removeLast();
        else if (!piece.isEmpty() && piece != QLatin1String("."))
            out.append(piece);
    }
    return out.join('/');
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty part name stands for the package
// itself and gives "_rels/.rels", which is how open asks for the first relationships.
QString RelsOf(const QString& part) {
    return FolderOf(part) + QStringLiteral("_rels/") + part.mid(FolderOf(part).size()) + QStringLiteral(".rels");
}

// Compares the first eight bytes with a fixed signature. A file that cannot be opened or is
// shorter than that counts as not old, and open goes on to try it as a zip.
bool IsOldExcelFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(8) == QByteArray::fromHex("D0CF11E0A1B11AE1");
}

// The "id" attribute in the relationships namespace, whatever its prefix.
QString RelationshipId(const QXmlStreamAttributes& attributes) {
    // An attribute without a prefix has no namespace, so a plain "id" is passed over. The
    // namespace itself is not compared: the first "id" in any namespace is taken.
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            return a.value().toString();
    return {};
}

// A missing attribute comes as an empty view and so reads as false. An attribute whose absence
// means true needs its own test, as showGridLines has in readSheet.
bool Flag(QStringView v) { return v == QLatin1String("1") || v == QLatin1String("true"); }

// Shared by the row and column branches of readSheet, which look for this very text in otherParts
// before adding it, so it is listed once for both.
const QString Grouped = QStringLiteral("grouped rows or columns");

// The part of a sheet an element stands for, in the user's words, when the program keeps
// no such part; empty for the others.
QString OtherPart(QStringView element, const QXmlStreamAttributes& a) {
    // Built once, at the first call. Elements with the same wording, such as oddHeader and
    // oddFooter, show up as one entry because readSheet skips a text it has already listed.
    static const QHash<QString, QString> parts = {
        {QStringLiteral("hyperlink"), QStringLiteral("links")},
        {QStringLiteral("dataValidation"), QStringLiteral("data validation")},
        {QStringLiteral("conditionalFormatting"), QStringLiteral("conditional formatting")},
        {QStringLiteral("filterColumn"), QStringLiteral("a filter's choices")},
        {QStringLiteral("sortState"), QStringLiteral("a filter's sort order")},
        {QStringLiteral("legacyDrawing"), QStringLiteral("comments")},
        {QStringLiteral("drawing"), QStringLiteral("pictures or charts")},
        {QStringLiteral("tablePart"), QStringLiteral("tables")},
        {QStringLiteral("oddHeader"), QStringLiteral("page headers and footers")},
        {QStringLiteral("oddFooter"), QStringLiteral("page headers and footers")},
        {QStringLiteral("rowBreaks"), QStringLiteral("page breaks")},
        {QStringLiteral("colBreaks"), QStringLiteral("page breaks")},
    };
    // A pane is told apart by its state, not its name, so it cannot sit in the table. The prefix
    // test takes in "frozenSplit" as well as "frozen".
    if (element == QLatin1String("pane"))
        return a.value(QLatin1String("state")).startsWith(QLatin1String("frozen")) ? QStringLiteral("frozen panes")
                                                                                   : QStringLiteral("split panes");
    return parts.value(element.toString());
}

// Reads the text of a string item (<si> or <is>): its <t> elements, rich-text runs
// included, phonetic runs left out. The reader stands on the item's start. False when
// the text grows beyond maxChars.
bool ReadStringItem(QXmlStreamReader& x, qint64 maxChars, QString* out) {
    // Text is gathered over all runs and decoded once at the end. On success the reader stands on
    // the item's end tag, so the caller's loop goes on with the next sibling.
    QString text;
    // Copied into a QString because name() is a view into the reader, which changes with the next
    // token.
    const QString end = x.name().toString();
    // Counts the open <rPh> elements; a <t> adds to the text only while this is zero.
    int skip = 0;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("rPh"))
                ++skip;
            else if (x.name() == QLatin1String("t") && skip == 0)
                text += x.readElementText();
            // Tested as the text grows, so an item of very many runs is given up early instead of
            // being gathered whole first. The caller reports the failure; *out is left as it was.
            if (text.size() > maxChars)
                return false;
        } else if (token == QXmlStreamReader::EndElement) {
            if (x.name() == QLatin1String("rPh"))
                --skip;
            else if (x.name() == end)
                break;
        }
    }
    *out = DecodeXmlEscapes(text);
    // Broken XML also ends the loop and returns true with the text so far. The error stays in the
    // reader, and closeXml reports it before the result is handed on.
    return true;
}

// What keeping a text costs: its characters and the block that holds them.
qint64 TextCost(const QString& text) { return qint64(sizeof(QString)) + 2 * text.size() + 32; }

}  // namespace

// Lays the sparse cells out as rows that start at A1, each only as long as its last value. With
// values in A1 and C3, lastRow is 3 and the rows have 1, 0 and 3 entries. Cells right of the given
// number of columns are left out, as are formulas without a stored value.
QList<QVariantList> SheetContent::valuesFromA1(int columns) const {
    QList<QVariantList> rows(lastRow);
    for (const SheetCell& c : cells) {
        if (!c.value.isValid() || c.row > lastRow || c.col > columns)
            continue;
        QVariantList& row = rows[c.row - 1];
        // The row grows but is not shortened, so cells may come in any order; the gaps are filled
        // with invalid values.
        if (row.size() < c.col)
            row.resize(c.col);
        // If a cell occurs twice, the later one replaces the earlier.
        row[c.col - 1] = c.value;
    }
    return rows;
}

// One part of the workbook read as XML while it is inflated, through the guard.
class WorkbookReader::PartXml {
public:
    explicit PartXml(const WorkbookLimits& limits) : guard(limits.maxPieceBytes) {}

    // The next token. A part that names another encoding than UTF-8 is refused at its
    // first token, before a document type could come in bytes the guard does not see.
    QXmlStreamReader::TokenType next() {
        // Wraps readNext so that a document type or an unresolved entity ends the reading. The
        // flags set here let closeXml give the exact cause; the texts passed to raiseError do not
        // reach the user.
        const QXmlStreamReader::TokenType token = x.readNext();
        if (token == QXmlStreamReader::StartDocument && !x.documentEncoding().isEmpty() &&
            x.documentEncoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
            notUtf8 = true;
            x.raiseError(QStringLiteral("not UTF-8"));
        } else if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
            // The reader resolves character references and the five built-in entities such as
            // &amp; itself, so this token means a name that nothing defines.
            entity = token == QXmlStreamReader::EntityReference ? x.name().toString() : QString();
            documentType = token == QXmlStreamReader::DTD;
            x.raiseError(QStringLiteral("entity"));
        }
        // Asked again rather than returning token: after raiseError the type is Invalid and atEnd
        // is true, so the callers' loops stop.
        return x.tokenType();
    }

    QString name;
    QString what;  // the part as messages name it
    // Stays null when an optional part is missing; closeXml and the callers test for that. It is
    // declared before the reader x, so x is destroyed first and does not outlive its device.
    std::unique_ptr<ZipPart> part;
    XmlGuard guard;
    QXmlStreamReader x;
    bool notUtf8 = false;
    bool documentType = false;
    QString entity;
};

WorkbookReader::WorkbookReader(WorkbookLimits limits) : limits_(limits) {}

// Returns false in every case, so that a caller can store the message and give up in one
// statement.
bool WorkbookReader::fail(const QString& text) {
    error_ = text;
    return false;
}

// Returns the first match, or -1 when no sheet has the name. Case is ignored, so "data" finds
// "Data".
int WorkbookReader::sheetIndex(const QString& name) const {
    for (int i = 0; i < sheetNames_.size(); ++i)
        if (sheetNames_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Adds first and tests afterwards, so held_ stays above the limit after a refusal. Call it before
// the data is stored and give up when it returns false; the message is then already set.
bool WorkbookReader::hold(qint64 bytes) {
    held_ += bytes;
    return held_ <= limits_.maxHeldBytes || tooMuchHeld();
}

// Also called directly when ReadStringItem gives up, since such a text was not yet counted by
// hold. The shift by 20 turns bytes into MB.
bool WorkbookReader::tooMuchHeld() {
    return fail(QStringLiteral("The workbook \"%1\" is too large to be read: it holds more than %2 MB of cells, "
                               "texts and settings.")
                    .arg(path_)
                    .arg(limits_.maxHeldBytes >> 20));
}

// A missing optional part leaves xml without a part: it reads as empty.
bool WorkbookReader::openXml(const QString& name, PartXml* xml, bool optional) {
    // A caller that wants other wording in the messages sets what before this call, as readSheet
    // does with the sheet's name.
    xml->name = name;
    if (xml->what.isEmpty())
        xml->what = QStringLiteral("its part ") + name;
    // A part may use its own limit or what is left of the total, whichever is smaller. With 100 MB
    // a part, 300 MB in total and 250 MB read, the next part may have 50 MB, and the message below
    // names that figure.
    const qint64 room = std::min(limits_.maxPartBytes, limits_.maxTotalBytes - bytesRead_);
    switch (zip_.openPart(name, room, &xml->part)) {
    case ZipArchive::Result::Ok:
        // Counted by declared size as soon as the part opens. Only open sets the total back, so
        // reading the same sheet twice counts it twice.
        bytesRead_ += xml->part->declaredSize();
        // Set before the reader gets its device, because next() already pulls the first bytes and
        // the guard must see those too. The lambda keeps the pointer, so the PartXml must stay
        // where it is while its part is read.
        xml->part->inspect = [xml](const char* data, qint64 size) {
            return xml->guard.feed(data, size) == XmlGuard::Verdict::Fine;
        };
        xml->x.setDevice(xml->part.get());
        xml->next();  // the document's start, with its encoding
        return true;
    case ZipArchive::Result::Missing:
        // Success without a part: the caller must look at xml->part before it reads.
        if (optional)
            return true;
        return fail(QStringLiteral("The workbook \"%1\" is damaged: its part %2 is missing.").arg(path_, name));
    case ZipArchive::Result::TooLarge:
        return fail(QStringLiteral("The workbook \"%1\" is too large to be read: its part %2 holds more than %3 MB.")
                        .arg(path_, name)
                        .arg(room >> 20));
    case ZipArchive::Result::Damaged: break;
    }
    return fail(QStringLiteral("The workbook \"%1\" is damaged: its part %2 cannot be read.").arg(path_, name));
}

// After the part's XML was read: the rest of the part is read for its CRC, and whatever
// stopped the reading is told.
bool WorkbookReader::closeXml(PartXml& xml) {
    // An optional part that was missing has nothing to check.
    if (!xml.part)
        return true;
    const QString& name = xml.what;
    // After a parser error the outcome is a failure anyway, so the rest is not inflated.
    if (!xml.x.hasError())
        xml.part->readToEnd();
    // The guard's verdicts for document type and encoding are moved into the flags that next()
    // uses, so one message below serves both ways of finding them. The other refusals have limits
    // to name and return here.
    if (xml.part->refused()) {
        switch (xml.guard.verdict()) {
        case XmlGuard::Verdict::DocumentType: xml.documentType = true; break;
        case XmlGuard::Verdict::NotUtf8: xml.notUtf8 = true; break;
        case XmlGuard::Verdict::PieceTooLong:
            return fail(QStringLiteral("The workbook \"%1\" is too large to be read: %2 holds a text or tag "
                                       "longer than %3 MB.")
                            .arg(path_, name)
                            .arg(xml.guard.maxPiece() >> 20));
        case XmlGuard::Verdict::TooDeep:
            return fail(QStringLiteral("The workbook \"%1\" is damaged: %2 nests elements deeper than %3 levels.")
                            .arg(path_, name)
                            .arg(xml.guard.maxDepth()));
        case XmlGuard::Verdict::Fine: break;
        }
    }
    // The order of these tests matters. raiseError leaves hasError set too, so the exact causes
    // come before the general XML error; otherwise a document type would be reported as XML that
    // is not well-formed.
    if (xml.documentType)
        return fail(QStringLiteral("The workbook \"%1\" cannot be read: %2 declares a document type "
                                   "(<!DOCTYPE>), which can define entities; workbooks never use one.")
                        .arg(path_, name));
    if (!xml.entity.isEmpty())
        return fail(QStringLiteral("The workbook \"%1\" cannot be read: %2 refers to the entity \"%3\", which "
                                   "it does not define.")
                        .arg(path_, name, xml.entity));
    if (xml.notUtf8)
        return fail(QStringLiteral("The workbook \"%1\" cannot be read: %2 is not written in UTF-8.").arg(path_, name));
    // Comes before the XML test because data that breaks off in the zip makes the parser fail as
    // well, and the damage is the real cause.
    if (xml.part->damaged())
        return fail(QStringLiteral("The workbook \"%1\" is damaged: %2 cannot be read.").arg(path_, name));
    if (xml.x.hasError())
        return fail(QStringLiteral("The workbook \"%1\" is damaged: %2 is not well-formed XML (%3).")
                        .arg(path_, name, xml.x.errorString()));
    return true;
}

// Fills two maps with the same keys: the relationship's id to its part name, and the id to its
// type. A part without relationships leaves both as they were and succeeds; a repeated id keeps
// the later entry.
bool WorkbookReader::readRelationships(const QString& part, QHash<QString, QString>* targets,
                                       QHash<QString, QString>* types) {
    PartXml xml(limits_);
    if (!openXml(RelsOf(part), &xml, true))
        return false;
    if (!xml.part)
        return true;
    while (!xml.x.atEnd()) {
        if (xml.next() == QXmlStreamReader::StartElement && xml.x.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = xml.x.attributes();
            // An external target is an address outside the package and must not be resolved to a
            // part name.
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            const QString id = a.value(QLatin1String("Id")).toString();
            const QString target = Resolve(part, a.value(QLatin1String("Target")).toString());
            const QString type = a.value(QLatin1String("Type")).toString();
            if (!hold(TextCost(id) + TextCost(target) + TextCost(type) + 64))
                return false;
            targets->insert(id, target);
            types->insert(id, type);
        }
    }
    return closeXml(xml);
}

bool WorkbookReader::open(const QString& path) {
    // Everything from an earlier workbook is cleared before the first check, so one reader can
    // open several files in turn and a failed open shows no old sheets.
    path_ = path;
    error_.clear();
    bytesRead_ = 0;
    held_ = 0;
    sheetNames_.clear();
    sheetParts_.clear();
    sheetStates_.clear();
    date1904_ = false;
    names_.clear();
    strings_.clear();
    styles_.clear();
    themeColors_.clear();
    activeSheet_ = 0;

    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("The file \"%1\" does not exist.").arg(path));
    if (!info.isFile() || !info.isReadable())
        return fail(QStringLiteral("The file \"%1\" cannot be read.").arg(path));
    // Tested before the zip is opened: such a file is no zip and would otherwise get the general
    // message, without the advice to save it anew.
    if (IsOldExcelFile(path))
        return fail(QStringLiteral("\"%1\" is an old Excel workbook (.xls); only .xlsx workbooks can be read. "
                                   "Save it as an .xlsx workbook first.")
                        .arg(path));
    if (!zip_.open(path))
        return fail(QStringLiteral("\"%1\" is not an .xlsx workbook, or the file is damaged.").arg(path));

    // The package's own relationships name the workbook part.
    QHash<QString, QString> targets, types;
    if (!readRelationships(QString(), &targets, &types))
        return false;
    QString workbook;
    // The type is matched by its ending as well, so workbooks that write the relationship under
    // another namespace address are found too.
    for (auto it = types.cbegin(); it != types.cend(); ++it)
        if (it.value() == Main || it.value().endsWith(QLatin1String("/officeDocument")))
            workbook = targets.value(it.key());
    // Without such a relationship the usual place is tried.
    if (workbook.isEmpty())
        workbook = QStringLiteral("xl/workbook.xml");
    // Checked here so that a zip of another kind is called no workbook, instead of a damaged one
    // with a part missing.
    if (!zip_.contains(workbook))
        return fail(QStringLiteral("\"%1\" is not an .xlsx workbook, or the file is damaged.").arg(path));
    return readWorkbook(workbook);
}

// The relationships come first because the sheets name their parts by id. The theme is read before
// the styles, which are parsed with its colors.
bool WorkbookReader::readWorkbook(const QString& part) {
    QHash<QString, QString> targets, types;
    if (!readRelationships(part, &targets, &types))
        return false;
    QString sharedStrings, stylesPart, themePart;
    for (auto it = types.cbegin(); it != types.cend(); ++it) {
        if (it.value().endsWith(QLatin1String("/sharedStrings")))
            sharedStrings = targets.value(it.key());
        else if (it.value().endsWith(QLatin1String("/theme")))
            themePart = targets.value(it.key());
        else if (it.value().endsWith(QLatin1String("/styles")))
            stylesPart = targets.value(it.key());
    }

    {
        // The block ends this part's reader before the next parts are opened.
        PartXml xml(limits_);
        if (!openXml(part, &xml))
            return false;
        QXmlStreamReader& x = xml.x;
        while (!x.atEnd()) {
            if (xml.next() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes a = x.attributes();
            if (x.name() == QLatin1String("sheet")) {
                // An unknown id gives an empty target, and so does a sheet whose relationship is
                // external, since readRelationships leaves those out.
                const QString target = targets.value(RelationshipId(a));
                if (target.isEmpty())
                    return fail(QStringLiteral("The workbook \"%1\" is damaged: the sheet \"%2\" has no part.")
                                    .arg(path_, a.value(QLatin1String("name")).toString()));
                const QString name = a.value(QLatin1String("name")).toString();
                if (!hold(TextCost(name) + TextCost(target)))
                    return false;
                // Names, parts and states grow together: one index means the same sheet in all
                // three lists, and readSheet relies on that.
                sheetNames_.append(name);
                sheetParts_.append(target);
                const QStringView state = a.value(QLatin1String("state"));
                // A missing or unknown state counts as visible.
                sheetStates_.append(state == QLatin1String("hidden")       ? SheetState::Hidden
                                    : state == QLatin1String("veryHidden") ? SheetState::VeryHidden
                                                                           : SheetState::Visible);
            } else if (x.name() == QLatin1String("workbookPr")) {
                date1904_ = Flag(a.value(QLatin1String("date1904")));
            } else if (x.name() == QLatin1String("workbookView")) {
                // Counts from 0. The range can be checked only after the loop, when the number of
                // sheets is known.
                activeSheet_ = a.value(QLatin1String("activeTab")).toInt();
            } else if (x.name() == QLatin1String("definedName")) {
                DefinedName name;
                name.name = a.value(QLatin1String("name")).toString();
                // localSheetId is a position in the list of sheets, from 0; -1 marks a name that
                // belongs to no single sheet.
                name.sheet =
                    a.hasAttribute(QLatin1String("localSheetId")) ? a.value(QLatin1String("localSheetId")).toInt() : -1;
                name.hidden = Flag(a.value(QLatin1String("hidden")));
                // A child element inside the name is an XML error for readElementText, which
                // closeXml then reports.
                name.reference = x.readElementText();
                if (!hold(qint64(sizeof(DefinedName)) + TextCost(name.name) + TextCost(name.reference)))
                    return false;
                names_.append(name);
            }
        }
        if (!closeXml(xml))
            return false;
    }
    if (sheetNames_.isEmpty())
        return fail(QStringLiteral("The workbook \"%1\" holds no worksheet.").arg(path_));
    if (activeSheet_ < 0 || activeSheet_ >= sheetNames_.size())
        activeSheet_ = 0;
    // A name bound to a sheet that is not there is kept as one for the whole workbook. With three
    // sheets, localSheetId 2 stays and 3 becomes -1.
    for (DefinedName& n : names_)
        if (n.sheet >= sheetNames_.size())
            n.sheet = -1;

    // Without this part strings_ stays empty, and a cell that refers to a shared text makes
    // readSheet fail.
    if (!sharedStrings.isEmpty() && !readSharedStrings(sharedStrings))
        return false;
    if (!themePart.isEmpty() && !readTheme(themePart))
        return false;
    if (!stylesPart.isEmpty())
        return readStyles(stylesPart);
    // A workbook without styles gets one default format, because cells without a style use index 0
    // and readSheet refuses an index outside the list.
    styles_.append(CellStyle());
    return true;
}

// Cells refer to these texts by position, so each item is appended in file order, empty ones
// included; leaving one out would shift all later texts.
bool WorkbookReader::readSharedStrings(const QString& part) {
    PartXml xml(limits_);
    if (!openXml(part, &xml))
        return false;
    while (!xml.x.atEnd()) {
        if (xml.next() == QXmlStreamReader::StartElement && xml.x.name() == QLatin1String("si")) {
            if (strings_.size() >= limits_.maxStrings)
                return fail(QStringLiteral("The workbook \"%1\" holds more texts than the program reads.").arg(path_));
            QString text;
            // What is left of the budget is halved because a character takes two bytes: with 10 MB
            // left, a text may have 5,242,880 characters. hold then counts the fixed cost of the
            // text as well.
            if (!ReadStringItem(xml.x, (limits_.maxHeldBytes - held_) / 2, &text))
                return tooMuchHeld();
            if (!hold(TextCost(text)))
                return false;
            strings_.append(text);
        }
    }
    return closeXml(xml);
}

// Optional even when a relationship names it: a missing part leaves themeColors_ empty and
// closeXml returns true.
bool WorkbookReader::readTheme(const QString& part) {
    PartXml xml(limits_);
    if (!openXml(part, &xml, true))
        return false;
    if (xml.part)
        themeColors_ = ParseXlsxThemeColors(xml.x);
    return closeXml(xml);
}

bool WorkbookReader::readStyles(const QString& part) {
    PartXml xml(limits_);
    if (!openXml(part, &xml))
        return false;
    QString why;
    // The result is set aside until closeXml has run, because a part that broke off can make the
    // parsing fail too, and closeXml knows that cause better than why does.
    const bool parsed = ParseXlsxStyles(xml.x, limits_.maxStyles, &styles_, &why, themeColors_);
    if (!closeXml(xml))
        return false;
    if (!parsed)
        return fail(QStringLiteral("The workbook \"%1\" is damaged: %2.").arg(path_, why));
    return true;
}

// Gathers the sheet in a local copy and hands it over at the very end, so after any failure the
// caller holds an empty SheetContent, not half a sheet.
bool WorkbookReader::readSheet(int index, SheetContent* content) {
    *content = SheetContent();
    // The index counts from 0, while the message counts from 1 as users do: index 4 is reported as
    // sheet 5.
    if (index < 0 || index >= sheetParts_.size())
        return fail(QStringLiteral("The workbook \"%1\" has no sheet %2.").arg(path_).arg(index + 1));
    const QString sheet = sheetNames_.at(index);
    // What the sheet holds is the caller's once it is read: the next sheet counts afresh.
    struct KeptOfTheWorkbook {
        qint64& held;
        const qint64 before;
        // Runs on every return, failures included, and sets held_ back to what the opened workbook
        // itself keeps. The limit thus applies to the workbook's own data plus one sheet.
        ~KeptOfTheWorkbook() { held = before; }
    } restore{held_, held_};
    PartXml xml(limits_);
    xml.what = QStringLiteral("the sheet \"%1\"").arg(sheet);
    if (!openXml(sheetParts_.at(index), &xml))
        return false;
    SheetContent out;
    auto damaged = [&](const QString& why) {
        return fail(QStringLiteral("The workbook \"%1\" is damaged: in the sheet \"%2\", %3.").arg(path_, sheet, why));
    };

    QXmlStreamReader& x = xml.x;
    // The last position seen. Rows and cells may leave out their reference, and then follow on
    // from it.
    int row = 0, col = 0;
    bool inSelection = false;
    // Each start element is handled by name, whatever its depth. Only the children of a cell are
    // read in a loop of their own.
    while (!x.atEnd()) {
        if (xml.next() != QXmlStreamReader::StartElement)
            continue;
        const QStringView n = x.name();
        const QXmlStreamAttributes a = x.attributes();
        if (n == QLatin1String("row")) {
            // A row without a number follows the last one. Text that is no number reads as 0 and
            // is refused below.
            const int r = a.hasAttribute(QLatin1String("r")) ? a.value(QLatin1String("r")).toInt() : row + 1;
            if (r < 1 || r > CellAddress::MaxRow)
                return damaged(QStringLiteral("a row has no valid number"));
            row = r;
            col = 0;
            RowInfo info;
            info.row = row;
            if (a.hasAttribute(QLatin1String("ht")))
                info.height = a.value(QLatin1String("ht")).toDouble();
            info.hidden = Flag(a.value(QLatin1String("hidden")));
            if (a.value(QLatin1String("outlineLevel")).toInt() > 0 && !out.otherParts.contains(Grouped))
                out.otherParts.append(Grouped);
            if (Flag(a.value(QLatin1String("customFormat"))))
                info.style = a.value(QLatin1String("s")).toInt();
            // A negative height or style means that none was given. Rows that say nothing of their
            // own are not kept, which spares memory on long sheets.
            if (info.height >= 0 || info.hidden || info.style >= 0) {
                if (!hold(sizeof(RowInfo)))
                    return false;
                out.rows.append(info);
            }
        } else if (n == QLatin1String("c")) {
            // Only kept cells count toward the limit; blank cells without a format are not in the
            // list.
            if (out.cells.size() >= limits_.maxCells)
                return fail(
                    QStringLiteral("The workbook \"%1\" is too large to be read: the sheet \"%2\" holds more than "
                                   "%3 cells.")
                        .arg(path_, sheet)
                        .arg(limits_.maxCells));
            SheetCell cell;
            // A written reference decides the position, even if it disagrees with the row element
            // around it.
            if (a.hasAttribute(QLatin1String("r"))) {
                if (!CellAddress::ParseCellRef(a.value(QLatin1String("r")), &cell.row, &cell.col))
                    return damaged(
                        QStringLiteral("the cell reference \"%1\" is not valid").arg(a.value(QLatin1String("r"))));
            } else {
                // After B2, a cell without a reference is C2. Before any row is known, row 1 is
                // taken.
                cell.row = row > 0 ? row : 1;
                cell.col = col + 1;
                if (cell.col > CellAddress::MaxCol)
                    return damaged(QStringLiteral("a row holds more cells than a sheet has columns"));
            }
            row = cell.row;
            col = cell.col;
            // A missing style reads as 0, the default format. The check lets later code use the
            // number as an index into the styles without testing it again.
            cell.style = a.value(QLatin1String("s")).toInt();
            if (cell.style < 0 || cell.style >= styles_.size())
                return damaged(QStringLiteral("the cell %1 names a format the workbook lacks")
                                   .arg(CellAddress::CellRef(row, col)));
            const QString type = a.value(QLatin1String("t")).toString();
            // The cell's children: its value, an inline string, a formula and its stored value.
            QString v;
            bool hasV = false;
            // Ends at the cell's own end tag. Each branch must read its child to the end, or the
            // loop would go down into that child and take its elements for the cell's.
            while (x.readNextStartElement()) {
                if (x.name() == QLatin1String("v")) {
                    v = x.readElementText();
                    hasV = true;
                } else if (x.name() == QLatin1String("is")) {
                    QString text;
                    if (!ReadStringItem(x, (limits_.maxHeldBytes - held_) / 2, &text))
                        return tooMuchHeld();
                    cell.value = text;
                } else if (x.name() == QLatin1String("f")) {
                    const QXmlStreamAttributes fa = x.attributes();
                    const QStringView kind = fa.value(QLatin1String("t"));
                    // The cells of a shared group may hold just the group's number and no formula
                    // text, so the number is kept apart from the text.
                    if (kind == QLatin1String("shared") && fa.hasAttribute(QLatin1String("si")))
                        cell.sharedGroup = fa.value(QLatin1String("si")).toInt();
                    const bool array = kind == QLatin1String("array");
                    const QString ref = fa.value(QLatin1String("ref")).toString();
                    // A data table's cells hold no formula of their own. Blanks around a
                    // formula are its own: they go back to the file as they came.
                    const QString text = x.readElementText();
                    // The text of a data table was still read above, to move past the element, but
                    // is not stored.
                    if (kind != QLatin1String("dataTable"))
                        cell.formula = DecodeXmlEscapes(text);
                    // Trimmed only for this test: a formula of nothing but blanks counts as none,
                    // and any other keeps its blanks.
                    if (cell.formula.trimmed().isEmpty())
                        cell.formula.clear();
                    else if (array) {
                        if (!hold(qint64(sizeof(ArrayFormulaRef)) + TextCost(ref)))
                            return false;
                        // Without a range the array formula covers its own cell only.
                        out.arrays.append({row, col, ref.isEmpty() ? CellAddress::CellRef(row, col) : ref});
                    }
                } else {
                    x.skipCurrentElement();
                }
            }
            const QString ref = CellAddress::CellRef(row, col);
            // An inline string took its value from <is> above, so a <v> beside it is ignored.
            if (hasV && type != QLatin1String("inlineStr")) {
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    // The position counts from 0: "2" means the third shared text. Blanks around
                    // the number are allowed; anything else outside the list is refused.
                    const int i = v.trimmed().toInt(&ok);
                    if (!ok || i < 0 || i >= strings_.size())
                        return damaged(QStringLiteral("the cell %1 names a text the workbook lacks").arg(ref));
                    cell.value = strings_.at(i);
                } else if (type == QLatin1String("b")) {
                    cell.value = Flag(v.trimmed());
                } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
                    // Formula texts, error codes and dates written as text are all kept as
                    // strings; isError is what tells "#N/A" the error from the same text typed in.
                    cell.value = DecodeXmlEscapes(v);
                    cell.isError = type == QLatin1String("e");
                } else if (!v.trimmed().isEmpty()) {
                    // Numbers, with or without a type, and any type not named above come here. An
                    // empty <v> gives no value rather than 0.
                    bool ok = false;
                    const double d = v.trimmed().toDouble(&ok);
                    if (!ok || !std::isfinite(d))
                        return damaged(QStringLiteral("the cell %1 holds \"%2\", which is no number").arg(ref, v));
                    cell.value = d;
                }
            }
            // An empty text of the cell's own, such as a formula's stored "", counts as no value;
            // the formula itself is kept. An empty shared text stays a value.
            if (cell.value.typeId() == QMetaType::QString && cell.value.toString().isEmpty() &&
                type != QLatin1String("s"))
                cell.value = QVariant();
            const bool hasFormula = !cell.formula.isEmpty() || cell.sharedGroup >= 0;
            if (cell.value.isValid() || hasFormula) {
                // Formatted blanks do not stretch the used area: with a value in B3 and only a
                // format in Z99, lastRow is 3 and lastCol is 2, although both cells are kept.
                out.lastRow = std::max(out.lastRow, cell.row);
                out.lastCol = std::max(out.lastCol, cell.col);
            }
            if (cell.value.isValid() || hasFormula || cell.style != 0) {
                // A text of the shared strings is kept once, whatever number of cells show it.
                const bool ownText = cell.value.typeId() == QMetaType::QString && type != QLatin1String("s");
                if (!hold(qint64(sizeof(SheetCell)) + (ownText ? TextCost(cell.value.toString()) : 0) +
                          TextCost(cell.formula)))
                    return false;
                out.cells.append(cell);
            }
        } else if (n == QLatin1String("col")) {
            ColumnInfo info;
            info.first = a.value(QLatin1String("min")).toInt();
            info.last = a.value(QLatin1String("max")).toInt();
            // Missing or unreadable numbers read as 0 and are refused here.
            if (info.first < 1 || info.last < info.first)
                return damaged(QStringLiteral("a column setting has no valid columns"));
            // A last column beyond the sheet is cut to MaxCol instead of refused.
            info.last = std::min(info.last, CellAddress::MaxCol);
            if (a.hasAttribute(QLatin1String("width")))
                info.width = a.value(QLatin1String("width")).toDouble();
            info.hidden = Flag(a.value(QLatin1String("hidden")));
            if (a.value(QLatin1String("outlineLevel")).toInt() > 0 && !out.otherParts.contains(Grouped))
                out.otherParts.append(Grouped);
            if (a.hasAttribute(QLatin1String("style")))
                info.style = a.value(QLatin1String("style")).toInt();
            // Only the upper bound is tested, since a negative style stands for none.
            if (info.style >= styles_.size())
                return damaged(QStringLiteral("a column names a format the workbook lacks"));
            if (!hold(sizeof(ColumnInfo)))
                return false;
            out.columns.append(info);
        } else if (n == QLatin1String("sheetFormatPr")) {
            if (a.hasAttribute(QLatin1String("defaultRowHeight")))
                out.defaultRowHeight = a.value(QLatin1String("defaultRowHeight")).toDouble();
            if (a.hasAttribute(QLatin1String("defaultColWidth")))
                out.defaultColWidth = a.value(QLatin1String("defaultColWidth")).toDouble();
        } else if (n == QLatin1String("sheetView")) {
            if (a.hasAttribute(QLatin1String("zoomScale")))
                out.zoom = a.value(QLatin1String("zoomScale")).toInt();
            // Gridlines show unless the file says otherwise, so only a written "0" or "false"
            // hides them; Flag would take a missing attribute for hidden.
            out.gridlinesHidden = a.value(QLatin1String("showGridLines")) == QLatin1String("0") ||
                                  a.value(QLatin1String("showGridLines")) == QLatin1String("false");
            inSelection = true;
        } else if (n == QLatin1String("selection") && inSelection) {
            out.activeCell = a.value(QLatin1String("activeCell")).toString();
            out.selection = a.value(QLatin1String("sqref")).toString();
            inSelection = false;  // the first pane's selection
        } else if (n == QLatin1String("sheetProtection")) {
            // The attributes are kept as written and in file order, apart from this flag, so the
            // details of the protection are not lost.
            out.isProtected = Flag(a.value(QLatin1String("sheet")));
            for (const QXmlStreamAttribute& attribute : a) {
                if (!hold(TextCost(attribute.qualifiedName().toString()) + TextCost(attribute.value().toString())))
                    return false;
                out.protection.append({attribute.qualifiedName().toString(), attribute.value().toString()});
            }
        } else if (n == QLatin1String("pageSetup") || n == QLatin1String("pageMargins") ||
                   n == QLatin1String("printOptions")) {
            // The link to a printer's own settings goes with that part, which is not kept.
            auto& kept = n == QLatin1String("pageSetup")     ? out.pageLayout.setup
                         : n == QLatin1String("pageMargins") ? out.pageLayout.margins
                                                             : out.pageLayout.options;
            // An attribute in a namespace is passed over; that is how the link to the printer's
            // settings is left out.
            for (const QXmlStreamAttribute& attribute : a)
                if (attribute.namespaceUri().isEmpty()) {
                    if (!hold(TextCost(attribute.name().toString()) + TextCost(attribute.value().toString())))
                        return false;
                    kept.append({attribute.name().toString(), attribute.value().toString()});
                }
        } else if (n == QLatin1String("tabColor")) {
            // Needs the theme's colors, which readWorkbook loaded earlier, since a color may be
            // given by its place in the theme.
            out.tabColor = ParseXlsxColor(a, themeColors_);
        } else if (n == QLatin1String("pageSetUpPr")) {
            out.pageLayout.fitToPage = Flag(a.value(QLatin1String("fitToPage")));
        } else if (n == QLatin1String("mergeCell")) {
            // Kept as text and not checked; whoever uses a merge must parse it and cope with a bad
            // range.
            const QString ref = a.value(QLatin1String("ref")).toString();
            if (!hold(TextCost(ref)))
                return false;
            out.merges.append(ref);
        } else if (n == QLatin1String("autoFilter")) {
            out.autoFilter = a.value(QLatin1String("ref")).toString();
        } else if (n == QLatin1String("pane") && a.value(QLatin1String("state")).startsWith(QLatin1String("frozen"))) {
            out.frozenRows = int(a.value(QLatin1String("ySplit")).toDouble());
            out.frozenCols = int(a.value(QLatin1String("xSplit")).toDouble());
        } else if (const QString part = OtherPart(n, a); !part.isEmpty() && !out.otherParts.contains(part)) {
            // Elements that no branch above handles end here, and each wording is listed once
            // however often its element occurs.
            out.otherParts.append(part);
        }
    }
    // Must pass before anything is handed over: damage found by the CRC shows up only now, after
    // all cells were read.
    if (!closeXml(xml))
        return false;
    // Row formats are checked here rather than in the loop, and only the upper bound, because a
    // negative style means the row names none.
    for (RowInfo& r : out.rows)
        if (r.style >= styles_.size())
            return damaged(QStringLiteral("the row %1 names a format the workbook lacks").arg(r.row));
    *content = std::move(out);
    return true;
}
