// The speed test's two message boxes.
#pragma once

#include <QString>
#include <cstdint>

QString TextoFalloTestVelocidad();
QString TextoInformeVelocidad(std::uint64_t velocidadMaxima);

// Failure message of a start whose test file cannot be reached.
void MuestraFalloTestVelocidad();
// End-of-test report of VelocidadMaxima; returns when it is closed.
void MuestraInformeVelocidad();
