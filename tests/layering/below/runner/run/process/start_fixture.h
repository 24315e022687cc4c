/*
 * Declares the start function whose int main returns as exit status.
 */
#pragma once
int Fixture_Start();
