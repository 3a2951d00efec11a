#include "sample_coach.h"

#include <vorsk/param/cmd_line_parser.h>

#include <iostream>

SampleCoach::SampleCoach() = default;

SampleCoach::~SampleCoach() = default;

bool SampleCoach::initImpl(vorsk::CmdLineParser & cmd_parser)
{
    const bool result = vorsk::CoachAgent::initImpl(cmd_parser);

    // A mistyped option should not pass unnoticed, but it does not stop the coach.
    if (cmd_parser.failed()) {
        std::cerr << "coach: ***WARNING*** detected unsupported options: ";
        cmd_parser.print(std::cerr);
        std::cerr << std::endl;
    }
    return result;
}

void SampleCoach::actionImpl() { }
