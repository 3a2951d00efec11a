// The twenty say-item parsers on one audio memory, for tests, benchmarks and fuzz targets.
#ifndef VORSK_TESTS_SUPPORT_SAY_PARSERS_H
#define VORSK_TESTS_SUPPORT_SAY_PARSERS_H

#include <vorsk/coach/coach_audio_sensor.h>
#include <vorsk/common/audio_memory.h>
#include <vorsk/common/say_message_parser.h>

#include <memory>
#include <vector>

namespace vorsk_test {

//! Every item parser writing into m, in the order the team's coach registers them.
inline std::vector<std::shared_ptr<vorsk::SayMessageParser>> allSayParsers(
    const std::shared_ptr<vorsk::AudioMemory> & m)
{
    using namespace vorsk;
    return {
        std::make_shared<BallMessageParser>(m),
        std::make_shared<PassMessageParser>(m),
        std::make_shared<InterceptMessageParser>(m),
        std::make_shared<GoalieMessageParser>(m),
        std::make_shared<GoalieAndPlayerMessageParser>(m),
        std::make_shared<OffsideLineMessageParser>(m),
        std::make_shared<DefenseLineMessageParser>(m),
        std::make_shared<WaitRequestMessageParser>(m),
        std::make_shared<PassRequestMessageParser>(m),
        std::make_shared<DribbleMessageParser>(m),
        std::make_shared<BallGoalieMessageParser>(m),
        std::make_shared<OnePlayerMessageParser>(m),
        std::make_shared<TwoPlayerMessageParser>(m),
        std::make_shared<ThreePlayerMessageParser>(m),
        std::make_shared<SelfMessageParser>(m),
        std::make_shared<TeammateMessageParser>(m),
        std::make_shared<OpponentMessageParser>(m),
        std::make_shared<BallPlayerMessageParser>(m),
        std::make_shared<StaminaMessageParser>(m),
        std::make_shared<RecoveryMessageParser>(m),
    };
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
