/*
 * Maps each DbInfoKey ID to the key text stored in the Info table.
 */
#include "DbInfoKey.h"

std::string_view GetInfoKeyText(std::uint8_t infoId)
{
    switch (infoId)
    {
        case InfoVSTUID: return "VSTUID";
        case InfoVSTUIDAsInt: return "VSTUID_AsInt";
        case InfoVSTUIDAsAscii: return "VSTUID_AsAscii";
        case InfoCreatedBy: return "CreatedBy";
        case InfoCreatedAt: return "CreatedAt";
        // Zero and any ID above 5 land here.
        default: return {};
    }
}
