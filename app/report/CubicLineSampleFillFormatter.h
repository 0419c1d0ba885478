#pragma once
// CubicLineSampleFillFormatter: where the competence trend fills its area down to — −10 for any data set,
// below the value axis's 0, so the fill runs from the line past the bottom of the plot.
//
// Threading: pure; any thread.

class CubicLineSampleFillFormatter {
public:
    static double fillLinePosition() { return -10; }
};
