// Type converters: functions that read a stored primitive of one type into a field of another, looked up by
// (stored type name, expected type name) when the layout-tolerant reader meets a retyped field.
#pragma once

class TolerantBinaryReader;

/// Reads the stored value of the reader's current field into `data`; true when it did.
using ConversionFunction = bool (*)(void* data, TolerantBinaryReader& reader);

/// Enters or replaces the converter of (storedType, expectedType). The names are copied.
void RegisterTypeConverter(const char* storedType, const char* expectedType, ConversionFunction function);
/// The converter of (storedType, expectedType), or null.
ConversionFunction FindTypeConverter(const char* storedType, const char* expectedType);
/// Removes every converter.
void ClearTypeConverters();
/// Registers float <-> double, int -> float, and every stored integer or bool type to every expected one.
void RegisterBuiltinTypeConverters();
