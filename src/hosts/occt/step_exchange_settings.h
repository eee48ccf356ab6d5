#pragma once
// How the model engine sets up OCCT's STEP reader and writer. OCCT keeps part of these settings
// process-wide: call with the model exchange lock held.

#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>

#include <string>

namespace verolin::occt {

// Colours, names and layers, sub-shape names, lengths in millimetres.
void SetUpStepReader(STEPCAFControl_Reader& reader);

// Colours, names and layers; AP214; lengths written in stepUnit ("MM" or "INCH"); points as
// compounds of vertices, one point set per part.
void SetUpStepWriter(STEPCAFControl_Writer& writer, const std::string& stepUnit);

}  // namespace verolin::occt
