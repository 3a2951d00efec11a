// Any bytes as a truth file of the match report (the opponents' true types, flat or with
// their history), and as any JSON text the report reads; every answer the report then asks
// of the types is asked.
#include "fuzz_support.h"

#include <json.h>
#include <truth_file.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t * data, std::size_t size)
{
    vorsk_fuzz::quietStreams();
    const std::string text(vorsk_fuzz::asText(data, size));

    vorsk_report::JsonValue value;
    std::string fault;
    if (!vorsk_report::parseJson(text, &value, &fault) && fault.empty()) {
        std::abort(); // a fault is always said
    }

    vorsk_report::TruthFile truth;
    std::string error;
    if (!truth.parse(text, "truth.json", &error)) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    for (int unum = 0; unum <= 12; ++unum) {
        truth.type(unum);
        truth.stamped(unum);
        for (const std::int64_t cycle :
            { std::int64_t(-1), std::int64_t(0), std::int64_t(3000), std::int64_t(INT64_MAX) }) {
            truth.typeAt(unum, cycle);
        }
    }
    truth.any();
    truth.checkTypes(18, "truth.json");
    truth.checkTypes(0, "truth.json");
    return 0;
}
