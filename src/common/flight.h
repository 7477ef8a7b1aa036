#pragma once
// The integrator's state, the scope's click setting and the shooting
// conditions: plain records shared by every trajectory computation.
// Units inside the integrator: feet, seconds, feet per second.

// Angles, in radians.
inline constexpr double moa_rad = 0.00029088821296296296;           // one minute of angle
inline constexpr double click_qtr_moa = 7.272205324074074E-05;     // 1/4 MOA click
inline constexpr double click_eighth_moa = 3.636102662037037E-05;  // 1/8 MOA click
inline constexpr double click_half_moa = 1.4544410648148148E-04;   // 1/2 MOA click
inline constexpr double degree_rad = 0.01745329277777778;          // one degree

// Gravity of the trajectory step, ft/s^2.
inline constexpr double gravity_fps2 = 32.174;

// Standard air: the conditions a ballistic coefficient is stated for.
inline constexpr int standard_temp_f = 59;
inline constexpr double standard_pressure_inhg = 29.53;

// The integrator's state. Each run overwrites it from its launch to its end;
// what is left afterwards is the state at the run's last step.
struct flight_state {
    double pos_x = 0;         // ft along the line of sight from the muzzle
    double pos_y = 0;         // ft across the line of sight above the bore origin
    double vel_x = 0;         // ft/s along the line of sight (chooses the drag band)
    double vel_y = 0;         // ft/s across the line of sight
    double bullet_speed = 0;  // ft/s, sqrt(vel_x^2 + vel_y^2), set where a speed is shown
    double flight_time = 0;   // s since the muzzle
    double time_step = 0;     // s, dt of the caller's loop
    double grav_across = 0;   // ft/s^2, 32.174 cos(elevation)
    double grav_along = 0;    // ft/s^2, 32.174 sin(elevation)
    double drift_10mph = 0;   // in, drift in a 10 mph crosswind at the current point
    double run_mv = 0;        // ft/s, muzzle velocity of the main-window run
    double run_bc = 0;        // ballistic coefficient of the main-window run
    double sightin_bc = 0;    // ballistic coefficient of the sight-in window's flights
};

// The scope's click resolution and the clicks dialled into it.
struct scope_clicks {
    double click_angle = click_qtr_moa;  // radians per click
    int click_limit = 120;               // most clicks either way (+-30 MOA)
    bool eighth_moa = false;             // the 1/8-MOA resolution is chosen
    double scope_offset = 0;             // radians of the clicks set; 0 = none
};

// Shooting conditions and the compensated ballistic coefficient.
struct air_comp {
    int air_temp = standard_temp_f;                // deg F, -50..130
    double air_pressure = standard_pressure_inhg;  // inches of mercury, 2 decimals
    int air_altitude = 0;                          // ft last typed, 0..10000
    double temp_factor = 1;                        // (air_temp + 459.4) / (59 + 459.4)
    double pressure_factor = 1;                    // 29.53 / air_pressure
    double base_bc = 0;                            // coefficient the compensation starts from
    double comp_bc = 1;                            // pressure_factor * temp_factor * base_bc
    bool temp_comp = false;                        // temperature compensation on
    bool pressure_comp = false;                    // pressure or altitude compensation on

    bool compensated() const { return temp_comp || pressure_comp; }
};
