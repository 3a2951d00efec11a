// The twenty say-item parsers on one audio memory, for tests, benchmarks and fuzz targets.
#ifndef VORSK_TESTS_SUPPORT_SAY_PARSERS_H
#define VORSK_TESTS_SUPPORT_SAY_PARSERS_H

#include <vorsk/coach/coach_audio_sensor.h>
#include <vorsk/common/audio_memory.h>
#include <vorsk/common/say_message_parser.h>

#include <memory>
#include <vector>

namespace vorsk_test {

/*!
  Every item parser writing into m, in the order the team's coach registers them, scaled by
  server_param (by the parameters the process-wide accessors read when none is named).
*/
inline std::vector<std::shared_ptr<vorsk::SayMessageParser>> allSayParsers(
    const std::shared_ptr<vorsk::AudioMemory> & m, const vorsk::ServerParam & server_param)
{
    return vorsk::makeSayMessageParsers(m, server_param);
}

inline std::vector<std::shared_ptr<vorsk::SayMessageParser>> allSayParsers(
    const std::shared_ptr<vorsk::AudioMemory> & m)
{
    return vorsk::makeSayMessageParsers(m);
}

//! The audio sensor of the "Lefties" coach with every item parser on one audio memory.
struct TeamHearing {
    std::shared_ptr<vorsk::AudioMemory> memory = std::make_shared<vorsk::AudioMemory>();
    vorsk::CoachAudioSensor sensor;

    TeamHearing()
    {
        for (const auto & p : allSayParsers(memory)) {
            sensor.addParser(p);
        }
        sensor.setTeamName("Lefties");
    }
};

} // namespace vorsk_test

#endif
