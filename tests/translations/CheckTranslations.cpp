// Reads Qt Linguist .ts files and names every text that would not reach the user whole: left unfinished,
// kept only for a text the sources no longer have, empty, with other placeholders than its source (a lost
// "%1" drops a value from the message), or with the look-alike letters that Hungarian and Romanian texts get
// from old code pages (õ û for ő ű, ş ţ with cedilla for ș ț with comma below).
// Usage: check-translations FILE.ts...; exit code 0 when every file is whole.

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

QStringList Placeholders(const QString &text)
{
    // Qt's %1..%99, the sentence patterns' %0:s, and a literal %%.
    static const QRegularExpression pattern(QStringLiteral("%(?:%|\\d+(?::s)?)"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    std::sort(found.begin(), found.end());
    return found;
}

QString LookAlikes(const QString &language)
{
    if (language.startsWith(QLatin1String("hu")))
        return QStringLiteral("\u00F5\u00FB\u00D5\u00DB");
    if (language.startsWith(QLatin1String("ro")))
        return QStringLiteral("\u015E\u015F\u0162\u0163");
    return {};
}

struct TMessage {
    QString Context, Source, Translation, Type;
    QStringList Forms; // the translation, or each of its plural forms
};

// The text of a translation, or of each of its plural forms, which must each carry the source's placeholders.
QStringList TranslationForms(QXmlStreamReader &xml)
{
    QStringList forms;
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
            forms << xml.readElementText();
        else if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
            break;
    }
    return forms.isEmpty() ? QStringList{text} : forms;
}

int CheckFile(const QString &path, QTextStream &out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out << path << ": cannot be read: " << file.errorString() << '\n';
        return 1;
    }
    QXmlStreamReader xml(&file);
    QString language, context;
    TMessage message;
    int problems = 0, messages = 0;
    const auto report = [&](const QString &what) {
        out << path << ": " << message.Context << ": \"" << message.Source << "\": " << what << '\n';
        ++problems;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("TS"))
                language = xml.attributes().value(QLatin1String("language")).toString();
            else if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("message"))
                message = TMessage{context, {}, {}, {}, {}};
            else if (xml.name() == QLatin1String("source"))
                message.Source = xml.readElementText();
            else if (xml.name() == QLatin1String("translation")) {
                message.Type = xml.attributes().value(QLatin1String("type")).toString();
                message.Forms = TranslationForms(xml);
                message.Translation = message.Forms.join(QLatin1String(" | "));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            ++messages;
            if (!message.Type.isEmpty())
                report(QStringLiteral("marked %1").arg(message.Type));
            else if (message.Forms.contains(QString()) && !message.Source.isEmpty())
                report(QStringLiteral("no translation"));
            else if (std::any_of(message.Forms.cbegin(), message.Forms.cend(),
                                 [&message](const QString &form) {
                                     return Placeholders(message.Source) != Placeholders(form);
                                 }))
                report(QStringLiteral("placeholders differ in \"%1\"").arg(message.Translation));
            for (const QChar c : LookAlikes(language))
                if (message.Translation.contains(c))
                    report(QStringLiteral("look-alike letter %1 in \"%2\"").arg(c).arg(message.Translation));
        }
    }
    if (xml.hasError()) {
        out << path << ": not a readable .ts file: " << xml.errorString() << '\n';
        return problems + 1;
    }
    if (language.isEmpty() || messages == 0) {
        out << path << ": no language or no texts\n";
        return problems + 1;
    }
    return problems;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList files = app.arguments().mid(1);
    if (files.isEmpty()) {
        out << "usage: check-translations FILE.ts...\n";
        return 2;
    }
    int problems = 0;
    for (const QString &path : files)
        problems += CheckFile(path, out);
    out << (problems ? QStringLiteral("%1 problem(s)\n").arg(problems) : QStringLiteral("all texts translated\n"));
    return problems ? 1 : 0;
}
