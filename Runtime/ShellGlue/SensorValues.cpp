/*
 * Keeps the last value of each sensor in one process-wide structure and hands out copies of the
 * whole. A new report overwrites the one before it, and no lock is taken, so setters, readers and
 * the reset belong on one thread.
 */
#include "Runtime/ShellGlue/SensorValues.h"

namespace
{
LatestSensorValues gValues;
} // namespace

void QuarnSetGyroRotationRate(float x, float y, float z)
{
    gValues.rotationRate = {x, y, z};
}

void QuarnSetGyroRotationRateUnbiased(float x, float y, float z)
{
    gValues.rotationRateUnbiased = {x, y, z};
}

void QuarnSetGyroGravity(float x, float y, float z)
{
    gValues.gravity = {x, y, z};
}

void QuarnSetGyroUserAcceleration(float x, float y, float z)
{
    gValues.userAcceleration = {x, y, z};
}

void QuarnSetGyroAttitude(float x, float y, float z, float w)
{
    gValues.attitude[0] = x;
    gValues.attitude[1] = y;
    gValues.attitude[2] = z;
    gValues.attitude[3] = w;
}

void QuarnSetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                          float verticalAccuracy)
{
    // The braces fill the members by position, so this order must follow the struct's: the
    // timestamp comes first here but last in the heading.
    gValues.location = {timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy};
}

void QuarnSetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp)
{
    gValues.heading = {magneticHeading, trueHeading, rawX, rawY, rawZ, timestamp};
}

LatestSensorValues GetLatestSensorValues()
{
    return gValues;
}

void ResetLatestSensorValues()
{
    // A fresh value brings back the member defaults, including the 1 in the attitude that zeroed
    // memory would lose.
    gValues = LatestSensorValues();
}
