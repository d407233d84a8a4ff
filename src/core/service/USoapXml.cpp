/*
 * Builds SOAP 1.1 requests with libxml2's tree API and reads answers with its SAX2 parser into a
 * flat vector of TSoapElement records instead of a document tree. A TSoapRequestWriter makes the
 * envelope and body element, the Add functions hang unqualified children under it, and ToUtf8
 * serializes the result. On the reading side, the private TSoapAnswerReader constructor parses
 * through the TSoapTreeBuilder callbacks, which link elements by index and turn those indexes into
 * pointers in Finish. The public constructor then checks envelope, fault, element name and
 * namespace before exposing the output element. ReadField and TryReadField fill typed fields from
 * children found by name, with ParseXsdDateTime reading date-time text.
 */
#include "USoapXml.h"

#include "USoapTransport.h"
#include "UXmlErrorCapture.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <climits>

namespace {

const char *const SoapEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
const char *const XsiNs = "http://www.w3.org/2001/XMLSchema-instance";

// Only a cast: the bytes reach libxml2 as they are, so callers pass UTF-8 text.
const xmlChar *X(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

QString Tr(const char *text)
{
    return QCoreApplication::translate("SOAP", text);
}

[[noreturn]] void RaiseBadAnswer(const QString &message)
{
    throw ESOAPResponseException(message);
}

QString TextOf(const TSoapElement *element)
{
    // A childless element holds all its text in OwnText, so the walk that Content does over the
    // children is skipped.
    if (!element->FirstChild())
        return QString::fromStdString(element->OwnText());
    return QString::fromStdString(element->Content());
}

bool HasLocalName(const TSoapElement *node, const char *name)
{
    return node->Is(name);
}

// The single element inside Envelope/Body, or nullptr when the document is no SOAP envelope.
const TSoapElement *BodyContent(const TSoapElement *envelope)
{
    // The envelope and Body are matched by local name only; their namespace is not checked here.
    if (!envelope || !HasLocalName(envelope, "Envelope"))
        return nullptr;
    const TSoapElement *body = FindChild(envelope, "Body");
    // The first child element of Body; whitespace around it is text, not an element, so it never
    // takes this place.
    return body ? body->FirstChild() : nullptr;
}

void RaiseFaultIn(const TSoapElement *content)
{
    // Returns quietly for nullptr or any non-Fault element, so callers can pass BodyContent's
    // result straight in.
    if (!content || !HasLocalName(content, "Fault"))
        return;
    const TSoapElement *faultString = FindChild(content, "faultstring");
    const TSoapElement *faultCode = FindChild(content, "faultcode");
    const QString code = faultCode ? TextOf(faultCode).trimmed() : QString();
    QString message = faultString ? TextOf(faultString) : QString();
    // Only an absent or empty faultstring falls back to the code, e.g. faultcode " soap:Server "
    // gives "...without a text (soap:Server)."; a blank faultstring is kept as it is.
    if (message.isEmpty())
        message =
            Tr(QT_TRANSLATE_NOOP("SOAP", "The service reported a fault without a text (%1).")).arg(code);
    throw ERemotableException(message, code);
}

QString ElementText(const TSoapElement *parent, const char *name, bool &present)
{
    const TSoapElement *child = FindChild(parent, name);
    // The flag tells an absent element from an empty one, so ReadField can leave a field untouched
    // when absent yet set it to "" when empty.
    present = child != nullptr;
    return present ? TextOf(child) : QString();
}

[[noreturn]] void RaiseBadValue(const char *name, const QString &text)
{
    RaiseBadAnswer(Tr(QT_TRANSLATE_NOOP("SOAP", "The service's answer holds an invalid %1: \"%2\"."))
                       .arg(QString::fromUtf8(name), text));
}

// A date-time shaped text whose year is 0 or less: a stand-in for "no date" rather than a moment.
bool HasYearZeroOrLess(const QString &text)
{
    // Compiled once. Matches a year that is all zeros or negative, e.g. "0000-01-01T00:00:00" or
    // "-0001-12-31T00:00:00Z"; ParseXsdDateTime rejects both, so TryReadField uses this to accept
    // them as no value.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?:-\d{4,}|0{4,})-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:\.\d+)?(?:Z|[+-]\d{2}:\d{2})?$)"));
    return pattern.match(text.trimmed()).hasMatch();
}

} // namespace

// ---- Date-time text

QString FormatXsdDateTime(const QDateTime &value)
{
    // A fraction is written only when milliseconds are nonzero, always as three digits:
    // 12:00:00.050 gives ".050".
    const QString text =
        value.toString(value.time().msec() ? "yyyy-MM-dd'T'HH:mm:ss.zzz" : "yyyy-MM-dd'T'HH:mm:ss");
    if (value.timeSpec() == Qt::UTC)
        return text + u'Z';
    // Anything not UTC, local time included, is written with its current offset; qAbs keeps the
    // minutes positive so the sign comes from offset alone. 19800 s gives 330 minutes, "+05:30";
    // -12600 gives "-03:30".
    const int offset = value.offsetFromUtc();
    const int minutes = qAbs(offset) / 60;
    return text + QStringLiteral("%1%2:%3")
                      .arg(QChar(offset < 0 ? u'-' : u'+'))
                      .arg(minutes / 60, 2, 10, QChar(u'0'))
                      .arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString FormatXsdDate(const QDate &value)
{
    return value.toString("yyyy-MM-dd");
}

// Read by hand rather than by a regular expression: long lists carry one or more per item. The form is
// yyyy-MM-ddTHH:mm:ss, an optional fraction, an optional "Z" or offset ±HH:mm; blanks around it are ignored.
std::optional<QDateTime> ParseXsdDateTime(const QString &text)
{
    // Kept in a local because the view v refers to it and must not outlive it.
    const QString trimmed = text.trimmed();
    const QStringView v(trimmed);
    qsizetype at = 0;
    // The bounds check here keeps every lambda below from reading past the end.
    auto digit = [&v](qsizetype i) { return i < v.size() && v[i] >= u'0' && v[i] <= u'9'; };
    // n ASCII digits at the position, as a number; -1 when they are not there.
    auto number = [&](int n) {
        // On a missing digit it returns -1 with at left at that character; every caller then gives
        // up on the whole text.
        int value = 0;
        for (int i = 0; i < n; ++i, ++at) {
            if (!digit(at))
                return -1;
            value = value * 10 + (v[at].unicode() - u'0');
        }
        return value;
    };
    auto sign = [&v, &at](char16_t c) {
        if (at >= v.size() || v[at] != c)
            return false;
        ++at;
        return true;
    };
    // Exactly four year digits: "10000-01-01..." fails because the fifth digit is not '-', and a
    // leading '-' fails as no digit; year 0000 passes here but QDate rejects it below.
    const int year = number(4);
    if (year < 0 || !sign(u'-'))
        return std::nullopt;
    const int month = number(2);
    if (month < 0 || !sign(u'-'))
        return std::nullopt;
    const int day = number(2);
    if (day < 0 || !sign(u'T'))
        return std::nullopt;
    const int hour = number(2);
    if (hour < 0 || !sign(u':'))
        return std::nullopt;
    const int minute = number(2);
    if (minute < 0 || !sign(u':'))
        return std::nullopt;
    const int second = number(2);
    if (second < 0)
        return std::nullopt;
    int msec = 0;
    // ".5" gives one digit, 5, then two multiplications give 500 ms; ".123456" keeps 123 and skips
    // the rest.
    if (sign(u'.')) {
        // A dot with no digit after it is malformed.
        if (!digit(at))
            return std::nullopt;
        // Milliseconds from the first three digits (fewer are tenths or hundredths), the rest dropped.
        int digits = 0;
        for (; digit(at); ++at)
            if (digits < 3) {
                msec = msec * 10 + (v[at].unicode() - u'0');
                ++digits;
            }
        for (; digits < 3; ++digits)
            msec *= 10;
    }
    enum { None, Utc, Offset } zone = None;
    int offset = 0;
    if (sign(u'Z')) {
        zone = Utc;
    } else if (at < v.size() && (v[at] == u'+' || v[at] == u'-')) {
        const bool negative = v[at] == u'-';
        ++at;
        const int hours = number(2);
        if (hours < 0 || !sign(u':'))
            return std::nullopt;
        const int minutes = number(2);
        if (minutes < 0)
            return std::nullopt;
        if (hours > 14 || minutes > 59)
            return std::nullopt;
        zone = Offset;
        offset = (hours * 3600 + minutes * 60) * (negative ? -1 : 1);
    }
    // Any character left after the zone rejects the text, e.g. "+01:00:00" stops after "+01:00".
    if (at != v.size())
        return std::nullopt;

    // Fields out of range, such as month 13 or hour 25, give invalid objects here and are rejected
    // by the validity check below.
    QDate date(year, month, day);
    QTime time(hour, minute, second, msec);
    // 24:00:00 is the end of the day, that is the start of the next one.
    if (hour == 24 && minute == 0 && second == 0 && msec == 0) {
        // QTime(24, ...) is invalid, so this case must be replaced before the check; 24 with any
        // nonzero minute, second or fraction stays invalid and is rejected.
        date = date.addDays(1);
        time = QTime(0, 0);
    }
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    switch (zone) {
    case None:
        // No zone in the text means local time.
        return QDateTime(date, time, Qt::LocalTime);
    case Utc:
        return QDateTime(date, time, Qt::UTC);
    case Offset:
        break;
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

// ---- Writing

TSoapRequestWriter::TSoapRequestWriter(const char *bodyElement, const QString &ns) : fDoc(xmlNewDoc(X("1.0")))
{
    // xsi is declared once on the envelope, so AddNil finds it by searching upward instead of
    // declaring it on each nil element.
    xmlNode *envelope = xmlNewDocNode(fDoc.get(), nullptr, X("Envelope"), nullptr);
    xmlDocSetRootElement(fDoc.get(), envelope);
    xmlNs *soap = xmlNewNs(envelope, X(SoapEnvelopeNs), X("SOAP-ENV"));
    xmlSetNs(envelope, soap);
    xmlNewNs(envelope, X(XsiNs), X("xsi"));
    xmlNode *body = xmlNewChild(envelope, soap, X("Body"), nullptr);
    fBodyElement = xmlNewChild(body, nullptr, X(bodyElement), nullptr);
    // The body element declares its own namespace with prefix ns1 and no default namespace, so
    // children added with no namespace stay unqualified.
    xmlSetNs(fBodyElement, xmlNewNs(fBodyElement, X(ns.toUtf8().constData()), X("ns1")));
}

QByteArray TSoapRequestWriter::ToUtf8() const
{
    xmlChar *buffer = nullptr;
    int size = 0;
    // The serialized bytes, with an XML declaration naming UTF-8, are copied into a QByteArray
    // before the libxml2 buffer is freed, so the result does not depend on that buffer.
    xmlDocDumpMemoryEnc(fDoc.get(), &buffer, &size, "UTF-8");
    const QByteArray result(reinterpret_cast<const char *>(buffer), size);
    xmlFree(buffer);
    return result;
}

// Made as a document node and then attached: xmlNewChild would give the child its parent's namespace.
xmlNode *AddElement(xmlNode *parent, const char *name)
{
    return xmlAddChild(parent, xmlNewDocNode(parent->doc, nullptr, X(name), nullptr));
}

// Characters XML 1.0 cannot carry at all (most control characters, lone surrogates, U+FFFE/U+FFFF) would
// make the whole request unreadable for the service; they are left out.
namespace {
QString XmlCharactersOnly(const QString &text)
{
    QString result;
    // The filter only drops characters, so the result never needs more room than the input.
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A high surrogate followed by a low one is one character beyond U+FFFF and is copied as
        // both units; a surrogate in any other position is dropped below.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowedControl = u == u'\t' || u == u'\n' || u == u'\r';
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && !allowedControl))
            continue;
        result += c;
    }
    return result;
}
} // namespace

void AddString(xmlNode *parent, const char *name, const QString &value)
{
    // Added as a text node: the serializer escapes markup characters and carriage returns (a parser would
    // otherwise fold CR LF into LF).
    xmlNode *element = AddElement(parent, name);
    const QByteArray text = XmlCharactersOnly(value).toUtf8();
    xmlAddChild(element, xmlNewDocTextLen(parent->doc, X(text.constData()), int(text.size())));
}

void AddInt(xmlNode *parent, const char *name, int value)
{
    // Written as QString::number gives it, e.g. "-42", with no grouping.
    AddString(parent, name, QString::number(value));
}

void AddBool(xmlNode *parent, const char *name, bool value)
{
    // The xsd:boolean lexical forms that ReadField for bool also accepts.
    AddString(parent, name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void AddDate(xmlNode *parent, const char *name, const QDate &value)
{
    AddString(parent, name, FormatXsdDate(value));
}

void AddDateTime(xmlNode *parent, const char *name, const QDateTime &value)
{
    // An invalid value cannot be formatted, so it becomes xsi:nil="true" instead of an empty
    // element.
    if (value.isValid())
        AddString(parent, name, FormatXsdDateTime(value));
    else
        AddNil(parent, name);
}

void AddDateTime(xmlNode *parent, const char *name, const std::optional<QDateTime> &value)
{
    // No value maps to an invalid QDateTime and so to a nil element.
    AddDateTime(parent, name, value.value_or(QDateTime()));
}

void AddNil(xmlNode *parent, const char *name)
{
    xmlNode *element = AddElement(parent, name);
    // The search starts at the new element and goes up, finding the envelope's xsi declaration in
    // a TSoapRequestWriter document; otherwise the element declares xsi itself.
    xmlNs *xsi = xmlSearchNsByHref(parent->doc, element, X(XsiNs));
    if (!xsi)
        xsi = xmlNewNs(element, X(XsiNs), X("xsi"));
    xmlNewNsProp(element, xsi, X("nil"), X("true"));
}

// ---- Reading

namespace {

const xmlChar *Attr(const xmlChar **attributes, int i, int part)
{
    // libxml2's SAX2 start callback passes five pointers per attribute: local name, prefix, URI,
    // start and end of the value.
    return attributes[i * 5 + part];
}

} // namespace

std::string TSoapElement::Content() const
{
    std::string out;
    AppendContent(out);
    return out;
}

void TSoapElement::AppendContent(std::string &out) const
{
    // Own text is split at each child's offset: for <a>x<b>y</b>z</a>, a holds "xz" and b starts
    // at 1, so the output is "x", then "y", then "z", giving "xyz".
    std::size_t done = 0;
    for (const TSoapElement *child = fFirstChild; child; child = child->fNextSibling) {
        out.append(fText, done, child->fOffsetInParent - done);
        done = child->fOffsetInParent;
        child->AppendContent(out);
    }
    out.append(fText, done, std::string::npos);
}

// The elements of one answer. The names live in the parser's dictionary, kept for as long as the elements.
struct TSoapAnswerReader::TTree {
    // Every TSoapElement pointer points into this vector, so it must not grow after Finish.
    std::vector<TSoapElement> Elements;
    std::vector<std::string> Uris; // of the first levels only; see TSoapElement::NamespaceUri
    // The element names point into this dictionary; the destructor releases the reference the
    // reader took.
    xmlDictPtr Dict = nullptr;

    ~TTree()
    {
        if (Dict)
            xmlDictFree(Dict);
    }
    // Elements are appended in document order, so the root is always the first one.
    const TSoapElement *Root() const { return Elements.empty() ? nullptr : &Elements.front(); }
};

// libxml2's SAX callbacks build the elements: children and siblings as indexes while the vector grows,
// turned into pointers once the document is read.
struct TSoapTreeBuilder {
    // The levels whose namespace anyone asks for: the envelope, its body, the body's content.
    static constexpr std::size_t kLevelsWithUri = 3;

    xmlParserCtxtPtr Context = nullptr;
    // References to the TTree's vectors, so the parse fills the tree directly.
    std::vector<TSoapElement> &Elements;
    std::vector<std::string> &Uris;
    // Parallel to Elements: the index of each element's first child and next sibling, or kNone.
    std::vector<std::size_t> FirstChild;
    std::vector<std::size_t> NextSibling;
    std::vector<std::size_t> Open;      // the elements not yet ended, outermost first
    std::vector<std::size_t> LastChild; // per open element, its last child so far
    // Set by InternalSubset; the reader then treats the answer as unreadable.
    bool Refused = false;

    static constexpr std::size_t kNone = std::size_t(-1);

    static TSoapTreeBuilder &Of(void *context)
    {
        // The parser context's _private field points at the builder; the reader sets it before
        // parsing.
        return *static_cast<TSoapTreeBuilder *>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }

    static void StartElement(void *context, const xmlChar *localName, const xmlChar *prefix,
                             const xmlChar *uri, int, const xmlChar **, int attributeCount, int,
                             const xmlChar **attributes)
    {
        TSoapTreeBuilder &self = Of(context);
        // After the root has ended, later start tags are ignored, so Open and Elements stay
        // consistent.
        if (self.Open.empty() && !self.Elements.empty())
            return; // nothing follows the root element in a well-formed document
        // The reference to the new element stays valid below because nothing is appended to
        // Elements again before the function returns.
        const std::size_t index = self.Elements.size();
        TSoapElement &element = self.Elements.emplace_back();
        self.FirstChild.push_back(kNone);
        self.NextSibling.push_back(kNone);
        // As a DOM names an element whose prefix no declaration binds: by its whole name.
        const xmlChar *name = localName;
        // An unbound prefix has no URI; xmlDictQLookup gives the interned "prefix:local" text, and
        // the local name is kept if the lookup fails.
        if (prefix && !uri)
            if (const xmlChar *whole = xmlDictQLookup(self.Context->dict, prefix, localName))
                name = whole;
        element.fName = reinterpret_cast<const char *>(name);
        // URIs are kept for the first three depths only. fUri holds the 1-based index into Uris,
        // because Uris can reallocate while growing; zero still means no URI, and Finish turns the
        // index into a pointer.
        if (self.Open.size() < kLevelsWithUri && uri) {
            self.Uris.emplace_back(reinterpret_cast<const char *>(uri));
            element.fUri = reinterpret_cast<const std::string *>(self.Uris.size()); // an index until Finish
        }
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar *attrUri = Attr(attributes, i, 2);
            // xsi:nil is found by local name and namespace URI; the value is a slice up to the end
            // pointer, not NUL-terminated, so its length is passed.
            if (attrUri && xmlStrEqual(Attr(attributes, i, 0), X("nil")) && xmlStrEqual(attrUri, X(XsiNs))) {
                const auto *value = reinterpret_cast<const char *>(Attr(attributes, i, 3));
                const auto *end = reinterpret_cast<const char *>(Attr(attributes, i, 4));
                const QString text = QString::fromUtf8(value, end - value).trimmed();
                element.fNil = text == u"true" || text == u"1";
                break;
            }
        }
        if (!self.Open.empty()) {
            const std::size_t parent = self.Open.back();
            // The parent's own text length at this moment is where AppendContent later splices in
            // this child's text.
            element.fOffsetInParent = self.Elements[parent].fText.size();
            std::size_t &last = self.LastChild.back();
            (last == kNone ? self.FirstChild[parent] : self.NextSibling[last]) = index;
            last = index;
        }
        // Open and LastChild are always pushed and popped together, so LastChild.back() belongs to
        // Open.back().
        self.Open.push_back(index);
        self.LastChild.push_back(kNone);
    }

    static void EndElement(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        TSoapTreeBuilder &self = Of(context);
        // End tags of elements ignored after the root find Open empty and are skipped.
        if (self.Open.empty())
            return;
        self.Open.pop_back();
        self.LastChild.pop_back();
    }

    static void Characters(void *context, const xmlChar *text, int length)
    {
        TSoapTreeBuilder &self = Of(context);
        // Text goes to the innermost open element; text outside the root is dropped. The reader
        // routes whitespace and CDATA here too, so they count as text.
        if (!self.Open.empty() && length > 0)
            self.Elements[self.Open.back()].fText.append(reinterpret_cast<const char *>(text),
                                                         std::size_t(length));
    }

    // A SOAP message carries no document type declaration; refusing one also rules out entity tricks.
    static void InternalSubset(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        // Stopping leaves the document unfinished; Refused makes the reader give the generic
        // message.
        Of(context).Refused = true;
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    }

    void Finish()
    {
        // Must run only after parsing, once Elements and Uris no longer grow; pointers taken
        // earlier could dangle.
        for (std::size_t i = 0; i < Elements.size(); ++i) {
            TSoapElement &element = Elements[i];
            element.fFirstChild = FirstChild[i] == kNone ? nullptr : &Elements[FirstChild[i]];
            element.fNextSibling = NextSibling[i] == kNone ? nullptr : &Elements[NextSibling[i]];
            if (element.fUri)
                element.fUri = &Uris[reinterpret_cast<std::size_t>(element.fUri) - 1];
        }
    }
};

const std::string &TSoapElement::NamespaceUri() const
{
    // A shared empty string, so a reference can be returned for every element without a kept URI.
    static const std::string none;
    return fUri ? *fUri : none;
}

// Parses the answer into elements; false, with libxml2's reason when it gave one, when the bytes are not a
// well-formed document or carry a document type declaration.
TSoapAnswerReader::TSoapAnswerReader(const QByteArray &answer) : fTree(std::make_unique<TTree>())
{
    // The libxml2 call below takes the size as an int.
    if (answer.size() > INT_MAX)
        RaiseBadAnswer(Tr("The service's answer is not readable XML."));
    // Its First() supplies the reason quoted in the error message below.
    TXmlErrorCapture errors;
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(answer.constData(), int(answer.size()));
    if (!context)
        RaiseBadAnswer(Tr("The service's answer is not readable XML."));

    // A zeroed handler with only these callbacks; XML_SAX2_MAGIC makes libxml2 use the
    // namespace-aware start and end callbacks.
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &TSoapTreeBuilder::StartElement;
    sax.endElementNs = &TSoapTreeBuilder::EndElement;
    sax.characters = &TSoapTreeBuilder::Characters;
    sax.ignorableWhitespace = &TSoapTreeBuilder::Characters;
    sax.cdataBlock = &TSoapTreeBuilder::Characters;
    sax.internalSubset = &TSoapTreeBuilder::InternalSubset;
    *context->sax = sax;
    // No network access while parsing, and libxml2 prints no errors or warnings.
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);

    TSoapTreeBuilder builder{context, fTree->Elements, fTree->Uris, {}, {}, {}, {}};
    // Most elements of an answer hold some 30 bytes of it: room for them all at once.
    const std::size_t expected = std::size_t(answer.size()) / 32 + 16;
    fTree->Elements.reserve(expected);
    builder.FirstChild.reserve(expected);
    builder.NextSibling.reserve(expected);
    // Set before parsing, so Of finds the builder from inside each callback.
    context->_private = &builder;
    xmlParseDocument(context);
    // Readable means libxml2 found it well-formed, no document type declaration was refused, and
    // at least one element was built.
    const bool wellFormed = context->wellFormed && !builder.Refused && !fTree->Elements.empty();
    // The reference must be taken before the context is freed, as the element names point into its
    // dictionary.
    fTree->Dict = context->dict;
    xmlDictReference(fTree->Dict);
    xmlFreeParserCtxt(context);
    if (!wellFormed) {
        fTree->Elements.clear();
        // A refusal gets the generic message even when libxml2 recorded a reason for the stop.
        if (errors.First().isEmpty() || builder.Refused)
            RaiseBadAnswer(Tr("The service's answer is not readable XML."));
        RaiseBadAnswer(Tr("The service's answer is not readable XML (%1).").arg(errors.First()));
    }
    // Links are made only for a readable answer; any failure has already thrown.
    builder.Finish();
}

TSoapAnswerReader::TSoapAnswerReader(const QByteArray &answer, const char *outputElement, const QString &ns)
    : TSoapAnswerReader(answer)
{
    const TSoapElement *content = BodyContent(fTree->Root());
    if (!content)
        RaiseBadAnswer(Tr("The service's answer is not a SOAP message."));
    // Checked before the name, so a fault raises ERemotableException rather than a wrong-element
    // error.
    RaiseFaultIn(content);
    const QString expected = QString::fromUtf8(outputElement);
    // Compared by name as the builder stored it, so content under an unbound prefix carries
    // "prefix:" and does not match.
    if (!HasLocalName(content, outputElement))
        RaiseBadAnswer(Tr("The service answered with %1 instead of %2.")
                           .arg(QString::fromUtf8(content->Name()), expected));
    const QString actualNs = QString::fromStdString(content->NamespaceUri());
    // Exact comparison; content without a namespace gives "", which matches only an empty ns.
    if (actualNs != ns)
        RaiseBadAnswer(Tr("The service answered %1 in the namespace \"%2\".").arg(expected, actualNs));
    // Points into fTree, so it is valid only as long as this reader.
    fOutput = content;
}

TSoapAnswerReader::~TSoapAnswerReader() = default;

void TSoapAnswerReader::RaiseIfFault(const QByteArray &answer)
{
    std::unique_ptr<TSoapAnswerReader> reader;
    try {
        reader.reset(new TSoapAnswerReader(answer));
    } catch (const ESOAPResponseException &) {
        // Only unreadable XML is swallowed; readable XML that is no SOAP envelope gives nullptr
        // below, for which RaiseFaultIn returns.
        return; // not XML: no fault to tell
    }
    RaiseFaultIn(BodyContent(reader->fTree->Root()));
}

const TSoapElement *FindChild(const TSoapElement *parent, const char *name)
{
    // Linear search; returns only the first child of that name.
    for (const TSoapElement *child = parent->FirstChild(); child; child = child->NextSibling())
        if (child->Is(name))
            return child;
    return nullptr;
}

std::size_t CountChildren(const TSoapElement *parent, const char *name)
{
    std::size_t count = 0;
    for (const TSoapElement *child = parent->FirstChild(); child; child = child->NextSibling())
        count += child->Is(name);
    return count;
}

bool IsNil(const TSoapElement *element)
{
    return element->Nil();
}

void ReadField(const TSoapElement *parent, const char *name, QString &field)
{
    bool present = false;
    const QString text = ElementText(parent, name, present);
    // Absent leaves the field untouched; a present empty element sets it to "". Text is not
    // trimmed.
    if (present)
        field = text;
}

void ReadField(const TSoapElement *parent, const char *name, int &field)
{
    bool present = false;
    const QString text = ElementText(parent, name, present).trimmed();
    if (!present)
        return;
    bool ok = false;
    // " 42 " gives 42; an empty element or a value outside int range fails and raises.
    const int value = text.toInt(&ok);
    if (!ok)
        RaiseBadValue(name, text);
    field = value;
}

void ReadField(const TSoapElement *parent, const char *name, bool &field)
{
    bool present = false;
    const QString text = ElementText(parent, name, present).trimmed();
    if (!present)
        return;
    // Only these four forms; "True" or "yes" raise.
    if (text == u"true" || text == u"1")
        field = true;
    else if (text == u"false" || text == u"0")
        field = false;
    else
        RaiseBadValue(name, text);
}

void ReadField(const TSoapElement *parent, const char *name, std::optional<QDateTime> &field,
               TBadDateTime bad)
{
    const TSoapElement *child = FindChild(parent, name);
    if (!child || IsNil(child)) {
        // Absent or nil always empties the field, unlike the QDateTime overload.
        field.reset();
        return;
    }
    const QString text = TextOf(child);
    // The field is assigned before the check, so it is already empty when the bad value raises.
    field = ParseXsdDateTime(text);
    if (!field && bad == TBadDateTime::Raise)
        RaiseBadValue(name, text);
}

bool TryReadField(const TSoapElement *parent, const char *name, std::optional<QDateTime> &field)
{
    const TSoapElement *child = FindChild(parent, name);
    if (!child || IsNil(child)) {
        field.reset();
        return true;
    }
    const QString text = TextOf(child);
    std::optional<QDateTime> value = ParseXsdDateTime(text);
    // False only for non-blank text that neither parses nor has year 0 or less;
    // "0000-01-01T00:00:00" fails to parse because QDate has no year 0, but matches the pattern,
    // so it is true with no value.
    if (!value && !text.trimmed().isEmpty() && !HasYearZeroOrLess(text))
        return false;
    // value may be empty here, which leaves the field without a value.
    field = value;
    return true;
}

void ReadField(const TSoapElement *parent, const char *name, QDateTime &field, TBadDateTime bad)
{
    const TSoapElement *child = FindChild(parent, name);
    // Absent leaves the field as it was; nil makes it invalid.
    if (!child)
        return;
    if (IsNil(child)) {
        field = QDateTime();
        return;
    }
    const QString text = TextOf(child);
    std::optional<QDateTime> value = ParseXsdDateTime(text);
    if (!value && bad == TBadDateTime::Raise)
        RaiseBadValue(name, text);
    // With NoValue, bad text leaves the field invalid.
    field = value.value_or(QDateTime());
}
