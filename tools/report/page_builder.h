// The match page, built section by section (report_page.cpp, page_team.cpp,
// page_opponents.cpp, page_pitch.cpp); shared by those files only.
#ifndef VORSK_REPORT_PAGE_BUILDER_H
#define VORSK_REPORT_PAGE_BUILDER_H

#include "html_writer.h"
#include "match_findings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorsk_report {

constexpr double PAGE_WIDTH = 1180.0;

//! A linear map from data to pixels.
struct Scale {
    double d0_, d1_, p0_, p1_;
    double operator()(const double v) const
    {
        return d1_ == d0_ ? p0_ : p0_ + (v - d0_) * (p1_ - p0_) / (d1_ - d0_);
    }
};

//! A tick step of 1, 2 or 5 times a power of ten (at least 1) that gives at most `most` ticks.
double tickStep(double span, int most);
std::string typeText(int type);
//! "left" / "right" / "unknown side".
const char * sideWord(vorsk::SideID side);

class ReportPage {
private:
    const ReportInput & M_in;
    const MatchRecord & M_rec;
    const MatchFacts & M_facts;
    const MatchFindings & M_find;
    HtmlWriter & M_w;

public:
    ReportPage(const ReportInput & in, const MatchFindings & findings, HtmlWriter & w);
    void write();

private:
    // report_page.cpp: the head and the match
    std::string name(vorsk::SideID side) const;
    bool isOurs(vorsk::SideID side) const;
    vorsk::SideID theirSide() const;
    std::string who(vorsk::SideID side, int unum) const;
    void head();
    void navigation();
    void warnings();
    void lostParameters();
    void unknownCell(const std::string & why);
    void factRow(const char * what, const std::string & value);
    void factRowOrUnknown(
        const char * what, bool known, const std::string & value, const std::string & why);
    std::string whyUnknown(bool server_param) const;
    void matchSection();
    void factsTable();
    void goalsRow();
    void axis(const Scale & x, double y, double top);
    const char * modeClass(int mode, int side) const;
    void timeline();
    void callMarker(const RefereeCall & c, double cx);
    void goalMarker(const Goal & g, double cx, double cy);
    void timelineLegend();
    void dominance();
    void eventsTable();

    // page_team.cpp: our team and what the coach did
    void ourTeamSection();
    void typeStrip();
    void conditionChart(int unum);
    void series(
        const std::vector<Point> & points, const Scale & x, const Scale & y, const char * cls);
    void actionsPart();
    void actionCounts();
    void actionRows(bool refused);

    // page_opponents.cpp: the opponents' types
    void opponentSection();
    void analysisSummary();
    int truth(int unum) const;
    void verdictMark(Verdict v);
    void storyCell(const OpponentStory & s);
    void opponentRow(int unum);
    void namingStrip();
    void stripRow(const OpponentStory & s, const Scale & x, double y, double h);
    void historyTable();
    std::size_t longestRun(int unum) const;
    void candidateChart(int unum);
    template <typename X>
    void runLines(const std::vector<CandidateRun> & runs, int unum, const X & x, const Scale & y,
        const char * cls, const char * dot);

    // page_pitch.cpp: the pitch and running
    void pitchSection();
    double px(double x) const;
    double py(double y) const;
    void openPitch(const char * cls, const std::string & id, const std::string & label);
    void fieldLines();
    void goalPitch();
    void heatMap(const HalfPicture & h);
    void shape(const HalfPicture & h);
    double realSpeed(int type) const;
    void runningSection();
    void runningRow(const RunningFigures & f, int unum, double longest, double fastest);
};

} // namespace vorsk_report

#endif
