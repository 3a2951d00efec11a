// The team's own coach: the decisions built on the coach agent.
#ifndef SAMPLE_COACH_H
#define SAMPLE_COACH_H

#include <vorsk/coach/coach_agent.h>

/*!
  The team's coach. For now it takes part in the match without deciding anything: it
  registers, follows the game and answers the server, and warns about options nobody took.
*/
class SampleCoach : public vorsk::CoachAgent {
public:
    SampleCoach();
    ~SampleCoach() override;

protected:
    bool initImpl(vorsk::CmdLineParser & cmd_parser) override;
    void actionImpl() override;
};

#endif
