// The latest motion, location and heading values the shell's sensors report, kept for the engine's sensor
// queries.
#pragma once

struct SensorVector
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct SensorLocation
{
    /// Seconds since 1970.
    double timestamp = 0.0;
    float latitude = 0.0f, longitude = 0.0f, altitude = 0.0f;
    float horizontalAccuracy = 0.0f, verticalAccuracy = 0.0f;
};

struct SensorHeading
{
    float magneticHeading = 0.0f, trueHeading = 0.0f;
    float rawX = 0.0f, rawY = 0.0f, rawZ = 0.0f;
    /// Seconds since 1970.
    double timestamp = 0.0;
};

struct LatestSensorValues
{
    SensorVector rotationRate;
    SensorVector rotationRateUnbiased;
    SensorVector gravity;
    SensorVector userAcceleration;
    /// A quaternion (x, y, z, w); the identity until reported.
    float attitude[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    SensorLocation location;
    SensorHeading heading;
};

void QuarnSetGyroRotationRate(float x, float y, float z);
void QuarnSetGyroRotationRateUnbiased(float x, float y, float z);
void QuarnSetGyroGravity(float x, float y, float z);
void QuarnSetGyroUserAcceleration(float x, float y, float z);
void QuarnSetGyroAttitude(float x, float y, float z, float w);
void QuarnSetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                          float verticalAccuracy);
void QuarnSetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp);

/// A copy of the latest values (reported on the main thread, so read there).
LatestSensorValues GetLatestSensorValues();
/// Back to zeros and the identity attitude.
void ResetLatestSensorValues();
