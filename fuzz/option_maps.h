// The option maps the command-line and configuration-file targets parse against: the
// coach's own two groups and one group with every kind of entity.
#ifndef VORSK_FUZZ_OPTION_MAPS_H
#define VORSK_FUZZ_OPTION_MAPS_H

#include <vorsk/coach/coach_config.h>
#include <vorsk/param/param_map.h>

#include <string>

namespace vorsk_fuzz {

// Ties three option maps to the fields that receive the parsed values. The constructor registers
// pointers to this object's own members, so parsing through a map writes straight into the struct,
// and the object has to outlive any use of its maps.
struct OptionMaps {
    vorsk::CoachSystemOptions system_;
    vorsk::CoachConfig config_;
    int count_ = 3;
    double ratio_ = 0.5;
    bool flag_ = false;
    bool negated_ = false;
    bool switch_ = false;
    bool negated_switch_ = false;
    std::string text_ = "text";

    vorsk::ParamMap system_map_ { vorsk::CoachSystemOptions::GROUP_NAME };
    vorsk::ParamMap coach_map_ { "Coach options" };
    vorsk::ParamMap mixed_map_ { "Mixed options" };

    OptionMaps()
    {
        system_.createParamMap(system_map_);
        config_.createParamMap(coach_map_);
        // Each further call in the chain adds one option; flag and the two switches leave out the
        // description, so entries without help text are covered too.
        mixed_map_.add()("count", "c", &count_,
            "an integer with a description long enough to be "
            "wrapped over more than one line of the help text")("ratio", "r", &ratio_, "a real")(
            "flag", "f", &flag_)("negated", "n", vorsk::NegateBool(&negated_), "a negated boolean")(
            "switch", "s", vorsk::BoolSwitch(&switch_))(
            "negated-switch", "N", vorsk::NegateSwitch(&negated_switch_))(
            "text", "x", &text_, "  leading and trailing blanks  ");
    }

    // These point into this same object: a memberwise copy would still refer to the source's maps.
    vorsk::ParamMap * maps[3] = { &system_map_, &coach_map_, &mixed_map_ };
};

} // namespace vorsk_fuzz

#endif
