/*
 * Supplies a complete test plan as JSON text built into the program, so a run needs no plan file.
 * Its steps cover streaming, noise, both output-to-input loops, a sine and the digital port, with
 * a histogram step switched off.
 */
#include "default_plan.h"

namespace board_test {

// The text has to agree with the kind table: each step's "kind", its settings and the names and
// units under "limits" are those of that kind's row. Settings must also stay within the ranges
// there. For example, the ramp channel 2 is accepted because the first step scans up to 15, and 33
// points lie within 2 to 65536.
QByteArray defaultPlanJson()
{
    // The raw string ends at the first closing bracket followed directly by a quote, so no name in
    // the plan may end in a bracket. JSON allows no comments, so notes on a step cannot go inside.
    // A limit with only "low" or only "high" is one-sided: "scansLost" has just a high of 0, so a
    // single lost scan is over it.
    return QByteArrayLiteral(R"({
  "planVersion": 1,
  "name": "default",
  "rest": {"dac0": 0, "dac1": 0, "portA": "input"},
  "steps": [
    {
      "kind": "integrity",
      "name": "stream at the converter's limit",
      "channels": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15],
      "rampChannel": 2,
      "rateHz": 31250,
      "seconds": 5,
      "limits": {
        "scansLost": {"high": 0, "units": "scans"},
        "readRatePpm": {"low": -2000, "high": 2000, "units": "ppm"},
        "readsNotCaughtUp": {"high": 0, "units": "reads"}
      }
    },
    {
      "kind": "noise",
      "name": "inputs at rest",
      "channels": [0, 1],
      "rateHz": 10000,
      "scans": 20000,
      "limits": {
        "offsetMv": {"low": -1.5, "high": 1.5, "units": "mV"},
        "offsetLsb": {"low": -4, "high": 4, "units": "LSB"},
        "noiseLsbRms": {"high": 2, "units": "LSB"},
        "peakToPeakLsb": {"high": 16, "units": "LSB"},
        "effectiveBits": {"low": 14, "units": "bits"}
      }
    },
    {
      "kind": "loopback",
      "name": "output 0 into input 0",
      "output": 0,
      "input": 0,
      "points": 33,
      "settleSeconds": 0.02,
      "averageScans": 64,
      "rateHz": 10000,
      "limits": {
        "gainErrorPercent": {"low": -0.1, "high": 0.1, "units": "%"},
        "offsetMv": {"low": -2, "high": 2, "units": "mV"},
        "inlEndpointLsb": {"high": 2, "units": "LSB"},
        "inlBestFitLsb": {"high": 2, "units": "LSB"},
        "dnlLsb": {"high": 0.5, "units": "LSB"},
        "nonMonotonicSteps": {"high": 0, "units": "steps"}
      }
    },
    {
      "kind": "loopback",
      "name": "output 1 into input 1",
      "output": 1,
      "input": 1,
      "points": 33,
      "settleSeconds": 0.02,
      "averageScans": 64,
      "rateHz": 10000,
      "limits": {
        "gainErrorPercent": {"low": -0.1, "high": 0.1, "units": "%"},
        "offsetMv": {"low": -2, "high": 2, "units": "mV"},
        "inlEndpointLsb": {"high": 2, "units": "LSB"},
        "inlBestFitLsb": {"high": 2, "units": "LSB"},
        "dnlLsb": {"high": 0.5, "units": "LSB"},
        "nonMonotonicSteps": {"high": 0, "units": "steps"}
      }
    },
    {
      "kind": "sine",
      "name": "1 Hz sine on input 3",
      "channel": 3,
      "frequencyHz": 1,
      "rateHz": 10000,
      "limits": {
        "effectiveBits": {"low": 13, "units": "bits"},
        "sinadDb": {"low": 78, "units": "dB"},
        "thdDb": {"high": -80, "units": "dB"},
        "sfdrDb": {"low": 80, "units": "dB"}
      }
    },
    {
      "kind": "histogram",
      "name": "code density from an overdriving sine",
      "enabled": false,
      "channel": 4,
      "frequencyHz": 2,
      "rateHz": 100000,
      "dnlResolutionLsb": 0.1,
      "confidence": 0.95,
      "limits": {
        "dnlLsb": {"high": 0.9, "units": "LSB"},
        "inlLsb": {"high": 4, "units": "LSB"},
        "missingCodes": {"high": 0, "units": "codes"}
      }
    },
    {
      "kind": "digital",
      "name": "port A walking patterns",
      "limits": {
        "failingPins": {"high": 0, "units": "pins"}
      }
    }
  ]
}
)");
}

} // namespace board_test
