#pragma once
// The values a script writes and reads: numbers, true/false, none, strings, vectors and lists, how
// they print in messages and how a check compares them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver/words.h"

namespace ts::script {

struct Value {
    enum class Kind { None, Bool, Number, String, Vector, List };
    Kind kind = Kind::None;
    bool boolean = false;
    double number = 0.0;
    bool integer = false;  // written as a whole number, or read from a whole-number field
    std::string string;
    std::vector<double> vector;  // 2 to 4 components
    std::vector<Value> list;
    bool angles = false;  // Euler angles in degrees: 359.9999 and 0 are the same angle

    static Value none() { return {}; }
    static Value ofBool(bool b);
    static Value ofNumber(double n, bool integer = false);
    static Value ofString(std::string s);
    static Value ofVector(std::vector<double> v, bool angles = false);
    static Value ofList(std::vector<Value> l);
};

// The tolerance of number comparisons.
inline constexpr double kTolerance = 0.001;

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
std::optional<CompareOp> compareOpFromWord(const Word& w);
const char* toString(CompareOp op);

// As shown in messages and by `print`: 3, 2.5, true, none, "text", (1, 2, 3), [2, 4, 6].
std::string format(const Value& v);
const char* kindName(Value::Kind kind);

// A VALUE written in a script. Words that are not a number, true, false or none read as strings,
// so that enumeration names and object names may go without quotes.
Value parseValue(const Word& w);

// A registered field's value as the registry writes it. Arrays of 2 to 4 numbers are vectors unless
// the field is a list.
Value fromJson(const nlohmann::json& j, bool isList);
nlohmann::json toJson(const Value& v);

// Whether `actual OP expected` holds. Numbers compare within kTolerance; a list compares with a
// string that spells a list ("[2, 4, 6]"). Throws ScriptError when the operator cannot compare
// such values (an order between strings or vectors).
bool compare(const Value& actual, CompareOp op, const Value& expected);

}  // namespace ts::script
