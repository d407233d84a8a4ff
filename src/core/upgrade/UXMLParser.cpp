/*
 * Reads an XML document with libxml2, keeps its tree in FXMLDoc and walks the root's element
 * children in order, matching their names with case ignored. A FIELDLIST rebuilds FRecord from its
 * attribute values, passing each name through FieldHandler. Each following ELEMENT refills the
 * values of that same list and hands it to RecordHandler. Fields therefore carry over from record
 * to record until the next FIELDLIST. Records that come before any FIELDLIST reach the handler as
 * an empty list.
 */
#include "UXMLParser.h"

#include "UXmlErrorCapture.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>

namespace {

uint8_t DefaultFieldHandler(const QString &, uint8_t &FieldAction)
{
    FieldAction = 2;
    return 0;
}

void DefaultRecordHandler(const TXMLRecord &) {}

QString NameOf(const xmlNode *node)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(node->name));
}

// The text of a node list made only of text and CDATA; false when anything else is among them. Entity
// references are never expanded here, so a document cannot make the reader build huge strings.
bool TextOnly(const xmlNode *first, QString &text)
{
    QByteArray bytes;
    for (const xmlNode *n = first; n; n = n->next) {
        if (n->type != XML_TEXT_NODE && n->type != XML_CDATA_SECTION_NODE)
            return false;
        if (n->content)
            bytes += reinterpret_cast<const char *>(n->content);
    }
    text = QString::fromUtf8(bytes);
    return true;
}

// An element with no children is not a text element, so both <a/> and <a></a> are skipped and the
// matching field keeps its cleared, empty value.
bool IsTextElement(const xmlNode *node, QString &text)
{
    return node->children && TextOnly(node->children, text);
}

} // namespace

// Defined here so the header only needs a forward declaration of the libxml2 document type.
void TXMLParser::TDocFree::operator()(_xmlDoc *doc) const
{
    xmlFreeDoc(doc);
}

TXMLParser::TXMLParser() : FieldHandler(DefaultFieldHandler), RecordHandler(DefaultRecordHandler) {}

TXMLParser::~TXMLParser() = default;

// A null handler puts the default back, so the parse never calls an empty std::function.
void TXMLParser::SetHandlers(TFieldHandler ExtFieldHandler, TRecordHandler ExtRecordHandler)
{
    FieldHandler = ExtFieldHandler ? std::move(ExtFieldHandler) : TFieldHandler(DefaultFieldHandler);
    RecordHandler = ExtRecordHandler ? std::move(ExtRecordHandler) : TRecordHandler(DefaultRecordHandler);
}

bool TXMLParser::ParseFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    return ParseStream(file);
}

bool TXMLParser::ParseStream(QIODevice &Source)
{
    // A random-access device can be found empty before reading; a sequential one only by reading
    // it.
    if (!Source.isSequential() && Source.size() == 0)
        return true;
    const QByteArray bytes = Source.readAll();
    if (Source.isSequential() && bytes.isEmpty())
        return true;
    ParseBytes(bytes);
    return true;
}

void TXMLParser::ParseBytes(const QByteArray &bytes)
{
    // Reset first: once parsing starts, the previous document is gone, even when the new one then
    // fails to parse.
    FXMLDoc.reset();
    // xmlReadMemory takes an int length.
    if (bytes.size() > INT_MAX)
        throw EXMLParseError("XML document too large");
    // No network access and no entity substitution: the document is outside input. libxml2's complaints go
    // into the error raised, never to the terminal.
    const TXmlErrorCapture errors;
    xmlDoc *doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        const QString reason = errors.First().isEmpty() ? QStringLiteral("not well-formed") : errors.First();
        throw EXMLParseError(("XML document cannot be parsed (" + reason + ")").toStdString());
    }
    // Stored before the walk, so the handlers called below can already reach the new tree through
    // XMLDoc().
    FXMLDoc.reset(doc);
    const xmlNode *root = xmlDocGetRootElement(doc);
    if (!root)
        return;
    for (xmlNode *child = root->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        // Upper-cased, so "FieldList" and "element" match as well; all other element names are
        // skipped.
        const QString name = NameOf(child).toUpper();
        if (name == QLatin1String("FIELDLIST"))
            ReadFieldList(child);
        else if (name == QLatin1String("ELEMENT"))
            ReadRecord(child);
    }
}

void TXMLParser::ReadFieldList(_xmlNode *node)
{
    FRecord.clear();
    for (const xmlAttr *attribute = node->properties; attribute; attribute = attribute->next) {
        TXMLField field;
        // Only the attribute value becomes the name. When the value holds anything but text,
        // TextOnly leaves the name empty.
        TextOnly(attribute->children, field.FieldName);
        field.FieldType = FieldHandler(field.FieldName, field.FieldAction);
        FRecord.push_back(field);
    }
}

void TXMLParser::ReadRecord(_xmlNode *node)
{
    // Cleared first, so a field missing from this record does not keep the previous record's
    // value.
    for (TXMLField &field : FRecord)
        field.FieldValue.clear();
    for (const xmlNode *child = node->children; child; child = child->next) {
        QString text;
        if (child->type != XML_ELEMENT_NODE || !IsTextElement(child, text))
            continue;
        const QString name = NameOf(child);
        for (TXMLField &field : FRecord) {
            // Matched exactly, case included. The first field with that name takes the value, and
            // when a child name repeats, the last one wins.
            if (field.FieldName == name) {
                field.FieldValue = text;
                break;
            }
        }
    }
    RecordHandler(FRecord);
}
