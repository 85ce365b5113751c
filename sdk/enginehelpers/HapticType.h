/*
 * Values index seven-entry tables, so they stay contiguous from 0.
 */
#pragma once
namespace QIV::EngineHelpers {
enum class HapticType { Soft = 0, Light = 1, Medium = 2, Heavy = 3, Rigid = 4, Double = 5, Error = 6 };
}
