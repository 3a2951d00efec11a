// A registry of named, typed options, each bound to a variable owned by someone else.
#ifndef VORSK_PARAM_PARAM_MAP_H
#define VORSK_PARAM_PARAM_MAP_H

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace vorsk {

/*!
  One option: its names, its help text, and how to turn a text into the bound variable.
  Parsers only produce (name, value text) pairs; the entity does the conversion. Names and
  help text are copied (a null help text is empty); the variable is not owned: it must
  outlive the entity and every map holding it.
*/
class ParamEntity {
private:
    std::string M_long_name;
    std::string M_short_name;
    std::string M_description;

protected:
    ParamEntity(
        const std::string & long_name, const std::string & short_name, const char * description);

    //! "--long" and, with a short name, " [ -s ]".
    std::ostream & printNames(std::ostream & os) const;

public:
    ParamEntity(const ParamEntity &) = delete;
    ParamEntity & operator=(const ParamEntity &) = delete;
    virtual ~ParamEntity() = default;

    const std::string & longName() const { return M_long_name; }
    const std::string & shortName() const { return M_short_name; }
    const std::string & description() const { return M_description; }

    //! A switch takes no value on the command line.
    virtual bool isSwitch() const { return false; }

    //! Converts the text and stores it; on failure the variable keeps its value.
    virtual bool analyze(const std::string & value_str) = 0;

    //! The usage form: "--long [ -s ] <Value>".
    virtual std::ostream & printFormat(std::ostream & os) const;

    //! The bound variable's current value.
    virtual std::ostream & printValue(std::ostream & os) const = 0;
};

using ParamPtr = std::shared_ptr<ParamEntity>;

//! An option holding a value of type T (int, double, bool or std::string).
template <typename T> class ParamGeneric : public ParamEntity {
private:
    T * M_value_ptr;

public:
    ParamGeneric(const std::string & long_name, const std::string & short_name, T * value_ptr,
        const char * description = "")
        : ParamEntity(long_name, short_name, description)
        , M_value_ptr(value_ptr)
    {
    }

    bool analyze(const std::string & value_str) override;
    std::ostream & printValue(std::ostream & os) const override;
};

template <> bool ParamGeneric<std::string>::analyze(const std::string & value_str);
template <> std::ostream & ParamGeneric<std::string>::printValue(std::ostream & os) const;

extern template class ParamGeneric<int>;
extern template class ParamGeneric<double>;
extern template class ParamGeneric<std::string>;

/*!
  A boolean option with a value. When negated, the variable holds the inverse of what
  the text names, so that e.g. "--no-foo true" can clear a "foo" variable.
*/
template <> class ParamGeneric<bool> : public ParamEntity {
private:
    bool * M_value_ptr;
    const bool M_negate;

public:
    ParamGeneric(const std::string & long_name, const std::string & short_name, bool * value_ptr,
        const char * description = "", const bool negate = false)
        : ParamEntity(long_name, short_name, description)
        , M_value_ptr(value_ptr)
        , M_negate(negate)
    {
    }

    bool negate() const { return M_negate; }

    bool analyze(const std::string & value_str) override;
    std::ostream & printValue(std::ostream & os) const override;
};

//! A boolean option given without a value: its presence turns it on (off when negated).
class ParamSwitch : public ParamEntity {
private:
    bool * M_value_ptr;
    const bool M_negate;

public:
    ParamSwitch(const std::string & long_name, const std::string & short_name, bool * value_ptr,
        const char * description = "", const bool negate = false)
        : ParamEntity(long_name, short_name, description)
        , M_value_ptr(value_ptr)
        , M_negate(negate)
    {
    }

    bool negate() const { return M_negate; }

    bool isSwitch() const override { return true; }
    bool analyze(const std::string & value_str) override;
    std::ostream & printFormat(std::ostream & os) const override;
    std::ostream & printValue(std::ostream & os) const override;
};

//! Registers a negated ParamGeneric<bool>.
struct NegateBool {
    bool * ptr_;
    explicit NegateBool(bool * ptr)
        : ptr_(ptr)
    {
    }
};

//! Registers a ParamSwitch.
struct BoolSwitch {
    bool * ptr_;
    explicit BoolSwitch(bool * ptr)
        : ptr_(ptr)
    {
    }
};

//! Registers a negated ParamSwitch.
struct NegateSwitch {
    bool * ptr_;
    explicit NegateSwitch(bool * ptr)
        : ptr_(ptr)
    {
    }
    explicit NegateSwitch(const BoolSwitch & sw)
        : ptr_(sw.ptr_)
    {
    }
};

/*!
  One named group of options, in registration order. Entities are shared (ParamPtr): one
  found or removed stays alive while a pointer to it is held. Not thread-safe.
*/
class ParamMap {
public:
    //! Chained registration: map.add()("long", "s", &var, "help")("other", "", &x, "...").
    class Registrar {
    private:
        ParamMap & M_param_map;

    public:
        explicit Registrar(ParamMap & param_map)
            : M_param_map(param_map)
        {
        }
        Registrar(const Registrar &) = delete;
        Registrar & operator=(const Registrar &) = delete;

        Registrar & operator()(const std::string & long_name, const std::string & short_name,
            int * value_ptr, const char * description = "");
        Registrar & operator()(const std::string & long_name, const std::string & short_name,
            double * value_ptr, const char * description = "");
        Registrar & operator()(const std::string & long_name, const std::string & short_name,
            bool * value_ptr, const char * description = "");
        Registrar & operator()(const std::string & long_name, const std::string & short_name,
            std::string * value_ptr, const char * description = "");
        Registrar & operator()(const std::string & long_name, const std::string & short_name,
            const NegateBool & value, const char * description = "");
        Registrar & operator()(const std::string & long_name, const std::string & short_name,
            const BoolSwitch & value, const char * description = "");
        Registrar & operator()(const std::string & long_name, const std::string & short_name,
            const NegateSwitch & value, const char * description = "");

    private:
        //! Null variables are refused with a message; anything else goes to the map.
        template <typename Entity, typename Ptr, typename... Extra>
        Registrar & create(const std::string & long_name, const std::string & short_name,
            Ptr * value_ptr, const char * description, Extra... extra);
    };

    //! Matches an entity by long name.
    struct LongNamePredicate {
        std::string name_;
        explicit LongNamePredicate(const std::string & name)
            : name_(name)
        {
        }
        bool operator()(const ParamPtr & param) const
        {
            return param && param->longName() == name_;
        }
    };

private:
    Registrar M_registrar;
    std::string M_group_name;
    std::vector<ParamPtr> M_parameters;
    std::map<std::string, ParamPtr> M_long_name_map;
    std::map<std::string, ParamPtr> M_short_name_map;

public:
    ParamMap();
    explicit ParamMap(const std::string & group_name);
    ParamMap(const ParamMap &) = delete;
    ParamMap & operator=(const ParamMap &) = delete;

    const std::string & groupName() const { return M_group_name; }
    const std::vector<ParamPtr> & parameters() const { return M_parameters; }
    const std::map<std::string, ParamPtr> & longNameMap() const { return M_long_name_map; }
    const std::map<std::string, ParamPtr> & shortNameMap() const { return M_short_name_map; }

    Registrar & add() { return M_registrar; }

    /*!
      Registers a ready-made entity; a refused one (null, no long name, a name holding '='
      or being "-", a name taken) is reported to processReporter() and dropped.
    */
    Registrar & add(ParamPtr param);

    //! Unregisters the option; an unknown name changes nothing.
    void remove(const std::string & long_name);

    //! The option of that name, or null.
    ParamPtr findLongName(const std::string & long_name) const;
    ParamPtr findShortName(const std::string & short_name) const;

    std::ostream & printHelp(std::ostream & os, const bool with_default = true) const;
    std::ostream & printValues(std::ostream & os) const;
};

/*!
  The candidate that name was most likely meant to be, for a "did you mean" hint: one that
  differs only in case and in '-' against '_', one a few letters away (one for names of up to
  four letters, two up to eight, three beyond), or one that name begins (of three letters or
  more). The nearest by edit distance wins, the earlier candidate on a tie; empty when none
  is close.
*/
std::string closestOptionName(
    const std::string & name, const std::vector<std::string> & candidates);

} // namespace vorsk

#endif
