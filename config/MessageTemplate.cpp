/*
 * Copies the rows of one XML file, picked by language name, into the message table.
 */
#include "config/MessageTemplate.h"

#include "config/ConfigLanguageSetting.h"
#include "config/XmlTable.h"

std::string MessageTemplate::fileForLanguage(const std::string& languageName) {
    if (languageName == "Chinese") return "configXml/MessageTemplate_Chinese.xml";
    if (languageName == "Korean") return "configXml/MessageTemplate_Korean.xml";
    return "configXml/MessageTemplate.xml";
}

void MessageTemplate::InitData() {
    using Table = ConfigDataTemplateXml<MessageTemplate>;
    if (!Table::beginBuild(ConfigLanguageSetting::instance()->getCurLanguageName())) return;

    XmlTable xml;
    // If nothing can be parsed, the loop below has no rows and no message is inserted.
    xml.parse(fileForLanguage(Table::lastLoadLanguage));
    for (const auto& row : xml.queryAttributes()) {
        auto* message = new MessageTemplate();
        // The texts are copied into the message, because xml deletes its rows when this function
        // returns.
        message->Key = row.second->convertToString("Key");
        message->Text = row.second->convertToString("Text");
        Table::insert(message, message->Key);
    }
}
