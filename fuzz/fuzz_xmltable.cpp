// The XML message table: any file reads as rows (or none) without fault,
// every attribute reads through each typed getter, and the message table is
// built from it.
#include <string>

#include "FuzzSupport.h"
#include "config/ConfigDataTemplateXml.h"
#include "config/ConfigLanguageSetting.h"
#include "config/MessageTemplate.h"
#include "config/XmlTable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initEngine(false);
    return 0;
}

namespace {

void fuzzOne(const uint8_t* data, size_t size) {
    const std::string file =
        MessageTemplate::fileForLanguage(ConfigLanguageSetting::instance()->getCurLanguageName());
    fuzz::writeScratch(file, data, size);
    {
        XmlTable table;
        table.parse(file);
        for (const auto& row : table.queryAttributes()) {
            if (!row.second) __builtin_trap();
            for (const auto& attribute : row.second->values()) {
                row.second->convertToString(attribute.first);
                row.second->convertToInt(attribute.first);
                row.second->convertToFloat(attribute.first);
                row.second->convertToBool(attribute.first);
            }
            table.queryAttribute(row.first);
        }
        table.queryAttribute("");
    }
    using Table = ConfigDataTemplateXml<MessageTemplate>;
    Table::Release();
    Table::lastLoadLanguage = "None";
    MessageTemplate::InitData();
    Table::find("Key");
    Table::Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzOne(data, size);
    fuzz::endParse();
    return 0;
}
