// CONVERT: a number from one unit of measure to another of the same kind.
#include "platform/sheet/formula_functions.h"

#include <cmath>

// Named, so that the names below stay apart from other files compiled with this one.
namespace UnitLibrary {
namespace {

// Converts a number between units of measure by way of a base unit for each kind. Convert looks
// both names up with FindUnit, which tries the table of units as written and then with a prefix
// split off, and it refuses two units of different kinds. Sizes and prefix factors then make a
// single ratio, save for temperatures, whose scales start at different zeros and so pass through
// kelvin by formulas of their own. The tables are constant, and nothing is kept between calls.
enum class Kind {
    Mass,
    Length,
    Time,
    Pressure,
    Force,
    Energy,
    Power,
    Magnetism,
    Temperature,
    Volume,
    Area,
    Information,
    Speed
};

// Lengths in metres. The table builds areas and volumes from them by multiplying, so a change here
// reaches those entries too.
constexpr double Inch = 0.0254, Foot = 0.3048, Yard = 0.9144, Mile = 1609.344, NauticalMile = 1852;
// Pound is in kilograms while the base unit of mass is the gram, hence the 1000 in the mass
// entries: lbm comes to 453.59237. PoundForce is in newtons; divided by Foot it gives the
// kilograms behind sg.
constexpr double LightYear = 9460730472580800.0, Point = Inch / 72, Pound = 0.45359237, PoundForce = 4.4482216152605;
// Atmosphere is in pascals, both gallons in cubic metres. The smaller measures are fractions of a
// gallon: cup is Gallon / 16, about 0.000237.
constexpr double Atmosphere = 101325, Gallon = 0.003785411784, UkGallon = 0.00454609;

// A unit: its name, its kind, its size in the kind's base unit (gram, metre, second,
// pascal, newton, joule, watt, tesla, kelvin, cubic metre, square metre, bit, metre per
// second), and whether a prefix ("k", "m", ...) may stand before it. Area and volume
// units take the prefix squared and cubed.
struct Unit {
    // Matched exactly, letter case included: C is a temperature and c an energy, Pica is 1/72 inch
    // and pica 1/6.
    const char* name;
    Kind kind;
    // Stays at 1 and is not used for temperatures, which a factor alone cannot convert.
    double size;
    bool prefixed;
    // The exponent put on the prefix factor. cm3 is m3 with the prefix c, so (1e-2)^3 = 1e-6 cubic
    // metres; the litre entries keep 1, so ml is 1e-3 of a litre.
    int power = 1;
};

// Several names may share one size, as pc and parsec do. A new name hides any prefixed unit
// spelled the same way, because FindUnit tries whole names first. A new temperature also needs a
// branch in both ToKelvin and FromKelvin, or it is taken for kelvin.
const Unit Units[] = {
    {"g", Kind::Mass, 1, true},
    {"sg", Kind::Mass, 1000 * PoundForce / Foot, false},
    {"lbm", Kind::Mass, 1000 * Pound, false},
    {"u", Kind::Mass, 1.66053906660e-24, true},
    {"ozm", Kind::Mass, 1000 * Pound / 16, false},
    {"grain", Kind::Mass, 0.06479891, false},
    {"cwt", Kind::Mass, 100000 * Pound, false},
    {"shweight", Kind::Mass, 100000 * Pound, false},
    {"uk_cwt", Kind::Mass, 112000 * Pound, false},
    {"lcwt", Kind::Mass, 112000 * Pound, false},
    {"hweight", Kind::Mass, 112000 * Pound, false},
    {"stone", Kind::Mass, 14000 * Pound, false},
    {"ton", Kind::Mass, 2000000 * Pound, false},
    {"uk_ton", Kind::Mass, 2240000 * Pound, false},
    {"LTON", Kind::Mass, 2240000 * Pound, false},
    {"brton", Kind::Mass, 2240000 * Pound, false},
    {"m", Kind::Length, 1, true},
    {"mi", Kind::Length, Mile, false},
    {"Nmi", Kind::Length, NauticalMile, false},
    {"in", Kind::Length, Inch, false},
    {"ft", Kind::Length, Foot, false},
    {"yd", Kind::Length, Yard, false},
    {"ang", Kind::Length, 1e-10, true},
    {"ell", Kind::Length, 1.143, false},
    {"ly", Kind::Length, LightYear, true},
    {"parsec", Kind::Length, 3.0856775814913674e16, true},
    {"pc", Kind::Length, 3.0856775814913674e16, true},
    {"Picapt", Kind::Length, Point, false},
    {"Pica", Kind::Length, Point, false},
    {"pica", Kind::Length, Inch / 6, false},
    {"survey_mi", Kind::Length, 6336000.0 / 3937, false},
    {"yr", Kind::Time, 365.25 * 86400, true},
    {"day", Kind::Time, 86400, true},
    {"d", Kind::Time, 86400, true},
    {"hr", Kind::Time, 3600, true},
    {"mn", Kind::Time, 60, true},
    {"min", Kind::Time, 60, true},
    {"sec", Kind::Time, 1, true},
    {"s", Kind::Time, 1, true},
    {"Pa", Kind::Pressure, 1, true},
    {"p", Kind::Pressure, 1, true},
    {"atm", Kind::Pressure, Atmosphere, true},
    {"at", Kind::Pressure, Atmosphere, true},
    {"mmHg", Kind::Pressure, Atmosphere / 760, true},
    {"psi", Kind::Pressure, PoundForce / (Inch * Inch), true},
    {"Torr", Kind::Pressure, Atmosphere / 760, true},
    {"N", Kind::Force, 1, true},
    {"dyn", Kind::Force, 1e-5, true},
    {"dy", Kind::Force, 1e-5, true},
    {"lbf", Kind::Force, PoundForce, false},
    {"pond", Kind::Force, 0.00980665, true},
    {"J", Kind::Energy, 1, true},
    {"e", Kind::Energy, 1e-7, true},
    {"c", Kind::Energy, 4.184, true},
    {"cal", Kind::Energy, 4.1868, true},
    {"eV", Kind::Energy, 1.602176634e-19, true},
    {"ev", Kind::Energy, 1.602176634e-19, true},
    {"HPh", Kind::Energy, 550 * Foot* PoundForce * 3600, false},
    {"hh", Kind::Energy, 550 * Foot* PoundForce * 3600, false},
    {"Wh", Kind::Energy, 3600, true},
    {"wh", Kind::Energy, 3600, true},
    {"flb", Kind::Energy, Foot* PoundForce, false},
    {"BTU", Kind::Energy, 1055.05585262, false},
    {"btu", Kind::Energy, 1055.05585262, false},
    {"HP", Kind::Power, 550 * Foot* PoundForce, false},
    {"h", Kind::Power, 550 * Foot* PoundForce, false},
    {"PS", Kind::Power, 735.49875, false},
    {"W", Kind::Power, 1, true},
    {"w", Kind::Power, 1, true},
    {"T", Kind::Magnetism, 1, true},
    {"ga", Kind::Magnetism, 1e-4, true},
    {"C", Kind::Temperature, 1, false},
    {"cel", Kind::Temperature, 1, false},
    {"F", Kind::Temperature, 1, false},
    {"fah", Kind::Temperature, 1, false},
    {"K", Kind::Temperature, 1, true},
    {"kel", Kind::Temperature, 1, true},
    {"Rank", Kind::Temperature, 1, false},
    {"Reau", Kind::Temperature, 1, false},
    {"tsp", Kind::Volume, Gallon / 768, false},
    {"tspm", Kind::Volume, 5e-6, false},
    {"tbs", Kind::Volume, Gallon / 256, false},
    {"oz", Kind::Volume, Gallon / 128, false},
    {"cup", Kind::Volume, Gallon / 16, false},
    {"pt", Kind::Volume, Gallon / 8, false},
    {"us_pt", Kind::Volume, Gallon / 8, false},
    {"uk_pt", Kind::Volume, UkGallon / 8, false},
    {"qt", Kind::Volume, Gallon / 4, false},
    {"uk_qt", Kind::Volume, UkGallon / 4, false},
    {"gal", Kind::Volume, Gallon, false},
    {"uk_gal", Kind::Volume, UkGallon, false},
    {"l", Kind::Volume, 1e-3, true},
    {"L", Kind::Volume, 1e-3, true},
    {"lt", Kind::Volume, 1e-3, true},
    {"ang3", Kind::Volume, 1e-30, true, 3},
    {"barrel", Kind::Volume, 42 * Gallon, false},
    {"bushel", Kind::Volume, 0.03523907016688, false},
    {"ft3", Kind::Volume, Foot* Foot* Foot, false},
    {"in3", Kind::Volume, Inch* Inch* Inch, false},
    {"ly3", Kind::Volume, LightYear* LightYear* LightYear, true, 3},
    {"m3", Kind::Volume, 1, true, 3},
    {"mi3", Kind::Volume, Mile* Mile* Mile, false},
    {"yd3", Kind::Volume, Yard* Yard* Yard, false},
    {"Nmi3", Kind::Volume, NauticalMile* NauticalMile* NauticalMile, false},
    {"Picapt3", Kind::Volume, Point* Point* Point, false},
    {"Pica3", Kind::Volume, Point* Point* Point, false},
    {"GRT", Kind::Volume, 100 * Foot* Foot* Foot, false},
    {"regton", Kind::Volume, 100 * Foot* Foot* Foot, false},
    {"MTON", Kind::Volume, 40 * Foot* Foot* Foot, false},
    {"uk_acre", Kind::Area, 4046.8564224, false},
    {"us_acre", Kind::Area, 4046.8564224 * (1200.0 / 3937 / Foot) * (1200.0 / 3937 / Foot), false},
    {"ang2", Kind::Area, 1e-20, true, 2},
    {"ar", Kind::Area, 100, true},
    {"ft2", Kind::Area, Foot* Foot, false},
    {"ha", Kind::Area, 10000, false},
    {"in2", Kind::Area, Inch* Inch, false},
    {"ly2", Kind::Area, LightYear* LightYear, true, 2},
    {"m2", Kind::Area, 1, true, 2},
    {"Morgen", Kind::Area, 2500, false},
    {"mi2", Kind::Area, Mile* Mile, false},
    {"Nmi2", Kind::Area, NauticalMile* NauticalMile, false},
    {"Picapt2", Kind::Area, Point* Point, false},
    {"Pica2", Kind::Area, Point* Point, false},
    {"yd2", Kind::Area, Yard* Yard, false},
    {"bit", Kind::Information, 1, true},
    {"byte", Kind::Information, 8, true},
    {"admkn", Kind::Speed, 6080 * Foot / 3600, false},
    {"kn", Kind::Speed, NauticalMile / 3600, false},
    {"m/h", Kind::Speed, 1.0 / 3600, true},
    {"m/hr", Kind::Speed, 1.0 / 3600, true},
    {"m/s", Kind::Speed, 1, true},
    {"m/sec", Kind::Speed, 1, true},
    {"mph", Kind::Speed, Mile / 3600, false},
};

// The decimal prefixes, and the binary ones that information units take.
const struct {
    // Letter case counts here as well: m is 1e-3 and M is 1e6.
    const char* name;
    // For a unit of power 1; FindUnit raises it to the unit's power.
    double factor;
    // Limits the prefix to information units. Those take the decimal ones too: kbit is 1000 bits,
    // kibit 1024.
    bool binary;
} Prefixes[] = {
    {"Yi", 1208925819614629174706176.0, true},
    {"Zi", 1180591620717411303424.0, true},
    {"Ei", 1152921504606846976.0, true},
    {"Pi", 1125899906842624.0, true},
    {"Ti", 1099511627776.0, true},
    {"Gi", 1073741824.0, true},
    {"Mi", 1048576.0, true},
    {"ki", 1024.0, true},
    {"da", 1e1, false},
    {"Y", 1e24, false},
    {"Z", 1e21, false},
    {"E", 1e18, false},
    {"P", 1e15, false},
    {"T", 1e12, false},
    {"G", 1e9, false},
    {"M", 1e6, false},
    {"k", 1e3, false},
    {"h", 1e2, false},
    {"e", 1e1, false},
    {"d", 1e-1, false},
    {"c", 1e-2, false},
    {"m", 1e-3, false},
    {"u", 1e-6, false},
    {"n", 1e-9, false},
    {"p", 1e-12, false},
    {"f", 1e-15, false},
    {"a", 1e-18, false},
    {"z", 1e-21, false},
    {"y", 1e-24, false},
};

struct Found {
    // Points into the constant table Units, so it stays valid and nobody has to free it.
    const Unit* unit = nullptr;
    double factor = 1;  // of the prefix
};

// A unit written with or without a prefix; the unit as named first.
Found FindUnit(const QString& name) {
    // Whole names go first so that they win over a prefixed reading: pc is found as the parsec and
    // not as p before c, yd as the yard and not as y before d.
    for (const Unit& u : Units)
        if (name == QLatin1String(u.name))
            return {&u, 1};
    // A prefix that leaves no known unit does not end the search: dang first loses da, leaving ng,
    // which is no unit, and then d, leaving ang, which is one.
    for (const auto& p : Prefixes) {
        const QLatin1String prefix(p.name);
        // A prefix alone, with no unit after it, names nothing.
        if (!name.startsWith(prefix) || name.size() == prefix.size())
            continue;
        const QString rest = name.mid(prefix.size());
        // A unit that takes no prefix is passed over, so kft is not found. A binary prefix needs
        // an information unit: kibyte gives the factor 1024 on a size of 8, while kim is refused.
        for (const Unit& u : Units)
            if (u.prefixed && rest == QLatin1String(u.name) && (!p.binary || u.kind == Kind::Information))
                return {&u, std::pow(p.factor, u.power)};
    }
    // Fail must not return, as there is no result to give after it. Callers can therefore use the
    // unit pointer without a null test.
    Fail(FormulaError::NotAvailable);
}

// A temperature in kelvin, and back.
double ToKelvin(const QString& unit, double v) {
    // The names compared are those of the table, without a prefix. Both spellings of a scale must
    // be listed here and in FromKelvin.
    if (unit == QLatin1String("C") || unit == QLatin1String("cel"))
        return v + 273.15;
    // 68 degrees give 36 * 5 / 9 = 20 above the freezing point of water, so 293.15.
    if (unit == QLatin1String("F") || unit == QLatin1String("fah"))
        return (v - 32) * 5 / 9 + 273.15;
    // This scale starts at absolute zero like kelvin, so only the size of the degree changes:
    // 491.67 gives 273.15.
    if (unit == QLatin1String("Rank"))
        return v * 5 / 9;
    // 80 degrees give 100 above freezing, so 373.15.
    if (unit == QLatin1String("Reau"))
        return v * 1.25 + 273.15;
    // K and kel, which are kelvin already.
    return v;
}

// Undoes ToKelvin branch by branch, so the two must be changed together. 293.15 comes back as 68
// for F and as 20 for C.
double FromKelvin(const QString& unit, double k) {
    if (unit == QLatin1String("C") || unit == QLatin1String("cel"))
        return k - 273.15;
    if (unit == QLatin1String("F") || unit == QLatin1String("fah"))
        return (k - 273.15) * 9 / 5 + 32;
    if (unit == QLatin1String("Rank"))
        return k * 9 / 5;
    // 0.8 is 1 / 1.25, the inverse of the step in ToKelvin.
    if (unit == QLatin1String("Reau"))
        return (k - 273.15) * 0.8;
    return k;
}

// #N/A for a unit not known, or two of different kinds.
FormulaOperand Convert(const FormulaArgs& a) {
    const double v = a.number(0);
    const Found from = FindUnit(a.text(1)), to = FindUnit(a.text(2));
    // Without this check a mass could be divided by a length, since sizes are plain numbers with
    // no kind of their own.
    if (from.unit->kind != to.unit->kind)
        Fail(FormulaError::NotAvailable);
    if (from.unit->kind == Kind::Temperature) {
        // The prefix is applied before the change to kelvin and taken off again after the change
        // back: 1000 mK is 1 K, which gives -272.15 for C. The table's name is passed, not the
        // text given, since that may still carry the prefix.
        const double kelvin = ToKelvin(QLatin1String(from.unit->name), v * from.factor);
        return FormulaValue::ofNumber(FromKelvin(QLatin1String(to.unit->name), kelvin) / to.factor);
    }
    // The same table entry and prefix on both sides gives the number back untouched, where
    // multiplying and dividing by the size could round it.
    if (from.unit == to.unit && from.factor == to.factor)
        return FormulaValue::ofNumber(v);
    // Into the base unit and out again in one ratio: 1 mi to km is 1 * 1609.344 / (1 * 1000) =
    // 1.609344.
    return FormulaValue::ofNumber(v * (from.unit->size * from.factor) / (to.unit->size * to.factor));
}

const FormulaFunction Functions[] = {
    {"CONVERT", 3, 3, Convert, true},
};

}  // namespace
}  // namespace UnitLibrary

// A view of the constant table, not a copy; it stays valid as long as the program runs.
std::span<const FormulaFunction> UnitFunctions() { return UnitLibrary::Functions; }
