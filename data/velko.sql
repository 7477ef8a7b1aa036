-- The data file "velko.mdb": its four tables, the chamber catalogue, the
-- factory cartridges and the demonstration entries. The build runs this script
-- through the sqlite3 tool into a fresh file.
--
-- Declared types give each column its storage: FLOAT for the single-precision
-- values (scope height, ballistic coefficient), DOUBLE for the double ones,
-- INTEGER for whole numbers, TEXT for names and for dates (ISO "YYYY-MM-DD").

BEGIN TRANSACTION;

-- The user's rifles. Name is the first column: the rifle list reads it as
-- column 0. Keys and names are kept unique by the program, and by the indexes.
CREATE TABLE rifle (
    Name      VARCHAR(25) NOT NULL,
    gun_ID    INTEGER NOT NULL,
    chamb_id  INTEGER NOT NULL,
    cart_ID   INTEGER NOT NULL,
    scope     FLOAT,
    temp      DOUBLE,
    bp        DOUBLE,
    Z_yards   INTEGER,
    z_date    TEXT,
    theta     DOUBLE,
    num_shots SMALLINT NOT NULL DEFAULT 0,
    sigma     SMALLINT NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX gun ON rifle (gun_ID ASC);
CREATE UNIQUE INDEX gun_name ON rifle (Name COLLATE NOCASE);

-- The chamber catalogue; read only.
CREATE TABLE chamber (
    chamb_ID  INTEGER PRIMARY KEY,
    chamber   VARCHAR(40) NOT NULL,
    caliber   DOUBLE NOT NULL
);

-- Factory cartridges (added = 0) and the user's own (added = 1).
CREATE TABLE cartridge (
    cart_ID      INTEGER PRIMARY KEY,
    chamb_ID     INTEGER NOT NULL,
    manufacturer VARCHAR(25) NOT NULL,
    Type         VARCHAR(25) NOT NULL,
    bullet       VARCHAR(25) NOT NULL,
    Weight       INTEGER NOT NULL,
    bc           FLOAT NOT NULL,
    mv           INTEGER NOT NULL,
    added        BOOLEAN NOT NULL DEFAULT 0
);

-- Muzzle velocities derived from chronograph readings, per rifle and cartridge.
CREATE TABLE chrono (
    gun_ID    INTEGER NOT NULL,
    cart_ID   INTEGER NOT NULL,
    mv        DOUBLE NOT NULL,
    Date      TEXT NOT NULL
);

-- Chambers: key, name, bullet diameter in inches.
INSERT INTO chamber (chamb_ID, chamber, caliber) VALUES
    (10, '.22 Hornet', .224),
    (12, '.222 Remington', .224),
    (14, '.223 Remington', .224),
    (16, '.22-250 Remington', .224),
    (18, '.220 Swift', .224),
    (20, '.243 Winchester', .243),
    (22, '6mm Remington', .243),
    (24, '.25-06 Remington', .257),
    (26, '.257 Roberts', .257),
    (28, '6.5 Creedmoor', .264),
    (30, '6.5x55 Swedish', .264),
    (32, '.260 Remington', .264),
    (34, '.270 Winchester', .277),
    (36, '.270 WSM', .277),
    (38, '7mm-08 Remington', .284),
    (40, '7x57 Mauser', .284),
    (42, '.280 Remington', .284),
    (49, '7mm Remington Magnum', .284),
    (50, '.30-30 Winchester', .308),
    (52, '.308 Winchester', .308),
    (54, '.30-06 Springfield', .308),
    (56, '.300 Winchester Magnum', .308),
    (58, '.300 WSM', .308),
    (60, '.303 British', .311),
    (62, '8x57 Mauser', .323),
    (64, '.338 Winchester Magnum', .338),
    (66, '.35 Whelen', .358),
    (68, '.375 H&H Magnum', .375),
    (70, '.45-70 Government', .458);

-- Factory cartridges with their published bullet weight (grains), ballistic
-- coefficient and muzzle velocity (ft/s). Row 27 is the demonstration rifle's.
INSERT INTO cartridge (cart_ID, chamb_ID, manufacturer, Type, bullet, Weight, bc, mv, added) VALUES
    (1, 10, 'Hornady', 'Varmint Express', 'V-MAX', 35, .109, 3100, 0),
    (2, 10, 'Winchester', 'Super-X', 'Soft Point', 45, .119, 2690, 0),
    (3, 10, 'Remington', 'Express', 'Hollow Point', 45, .110, 2690, 0),
    (4, 12, 'Remington', 'Express', 'Pointed Soft Point', 50, .185, 3140, 0),
    (5, 12, 'Hornady', 'Varmint Express', 'V-MAX', 50, .242, 3140, 0),
    (6, 14, 'Remington', 'Express', 'Pointed Soft Point', 55, .197, 3240, 0),
    (7, 14, 'Hornady', 'Varmint Express', 'V-MAX', 55, .255, 3240, 0),
    (8, 14, 'Federal', 'American Eagle', 'Full Metal Jacket', 55, .269, 3240, 0),
    (9, 14, 'Winchester', 'Super-X', 'Power-Point', 64, .253, 3020, 0),
    (10, 14, 'Federal', 'Gold Medal', 'Sierra MatchKing', 69, .301, 2950, 0),
    (11, 16, 'Remington', 'Express', 'Pointed Soft Point', 55, .197, 3680, 0),
    (12, 16, 'Hornady', 'Varmint Express', 'V-MAX', 55, .255, 3680, 0),
    (13, 16, 'Winchester', 'Super-X', 'Pointed Soft Point', 55, .197, 3680, 0),
    (14, 16, 'Federal', 'Power-Shok', 'Soft Point', 55, .205, 3680, 0),
    (15, 18, 'Winchester', 'Super-X', 'Pointed Soft Point', 50, .214, 3870, 0),
    (16, 18, 'Hornady', 'Varmint Express', 'V-MAX', 50, .242, 3850, 0),
    (17, 20, 'Winchester', 'Super-X', 'Power-Point', 100, .356, 2960, 0),
    (18, 20, 'Winchester', 'Super-X', 'Pointed Soft Point', 80, .255, 3350, 0),
    (19, 20, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 100, .356, 2960, 0),
    (20, 20, 'Federal', 'Power-Shok', 'Soft Point', 100, .358, 2960, 0),
    (21, 20, 'Hornady', 'American Whitetail', 'InterLock', 100, .405, 2960, 0),
    (22, 20, 'Hornady', 'Superformance', 'V-MAX', 58, .250, 4060, 0),
    (23, 20, 'Nosler', 'Trophy Grade', 'AccuBond', 90, .365, 3100, 0),
    (24, 22, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 100, .356, 3100, 0),
    (25, 22, 'Hornady', 'Superformance', 'SST', 95, .355, 3235, 0),
    (26, 24, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 120, .391, 2990, 0),
    (27, 49, 'Winchester', 'Super-X', 'Power-Point', 150, .343, 3110, 0),
    (28, 24, 'Federal', 'Power-Shok', 'Soft Point', 117, .382, 2990, 0),
    (29, 24, 'Hornady', 'Superformance', 'SST', 117, .443, 3110, 0),
    (30, 24, 'Winchester', 'Super-X', 'Positive Expanding Pt', 90, .259, 3440, 0),
    (31, 26, 'Remington', 'Core-Lokt', 'Soft Point', 117, .240, 2650, 0),
    (32, 26, 'Hornady', 'Superformance', 'SST', 117, .390, 2945, 0),
    (33, 28, 'Hornady', 'Precision Hunter', 'ELD-X', 143, .625, 2700, 0),
    (34, 28, 'Hornady', 'Match', 'ELD Match', 140, .646, 2710, 0),
    (35, 28, 'Federal', 'Fusion', 'Soft Point', 140, .421, 2750, 0),
    (36, 28, 'Winchester', 'Deer Season XP', 'Extreme Point', 125, .425, 2850, 0),
    (37, 28, 'Nosler', 'Trophy Grade', 'AccuBond', 129, .488, 2900, 0),
    (38, 30, 'Norma', 'Hunting', 'Oryx', 156, .348, 2559, 0),
    (39, 30, 'Federal', 'Power-Shok', 'Soft Point', 140, .432, 2550, 0),
    (40, 30, 'Hornady', 'Superformance', 'SST', 140, .520, 2735, 0),
    (41, 32, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 140, .436, 2750, 0),
    (42, 32, 'Nosler', 'Trophy Grade', 'AccuBond', 130, .488, 2850, 0),
    (43, 34, 'Winchester', 'Super-X', 'Power-Point', 130, .372, 3060, 0),
    (44, 34, 'Winchester', 'Super-X', 'Power-Point', 150, .344, 2850, 0),
    (45, 34, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 130, .336, 3060, 0),
    (46, 34, 'Remington', 'Core-Lokt', 'Soft Point', 150, .261, 2850, 0),
    (47, 34, 'Federal', 'Power-Shok', 'Soft Point', 130, .409, 3060, 0),
    (48, 34, 'Federal', 'Premium', 'Nosler Partition', 130, .416, 3060, 0),
    (49, 34, 'Hornady', 'American Whitetail', 'InterLock', 130, .409, 3060, 0),
    (50, 34, 'Nosler', 'Trophy Grade', 'AccuBond', 130, .435, 3050, 0),
    (51, 34, 'PMC', 'Bronze', 'Pointed Soft Point', 130, .321, 2910, 0),
    (52, 36, 'Winchester', 'Supreme', 'Ballistic Silvertip', 130, .433, 3275, 0),
    (53, 36, 'Federal', 'Premium', 'Nosler Partition', 150, .465, 3100, 0),
    (54, 38, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 140, .390, 2860, 0),
    (55, 38, 'Hornady', 'American Whitetail', 'InterLock', 139, .392, 2840, 0),
    (56, 38, 'Federal', 'Fusion', 'Soft Point', 140, .414, 2800, 0),
    (57, 40, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 140, .390, 2660, 0),
    (58, 40, 'Hornady', 'Custom', 'InterLock', 139, .392, 2700, 0),
    (59, 40, 'Norma', 'Hunting', 'Oryx', 156, .330, 2641, 0),
    (60, 42, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 150, .346, 2890, 0),
    (61, 42, 'Nosler', 'Trophy Grade', 'AccuBond', 140, .485, 3000, 0),
    (62, 49, 'Winchester', 'Super-X', 'Power-Point', 175, .462, 2860, 0),
    (63, 49, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 150, .346, 3110, 0),
    (64, 49, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 175, .427, 2860, 0),
    (65, 49, 'Federal', 'Power-Shok', 'Soft Point', 150, .346, 3110, 0),
    (66, 49, 'Federal', 'Premium', 'Nosler Partition', 160, .475, 2950, 0),
    (67, 49, 'Hornady', 'Precision Hunter', 'ELD-X', 162, .631, 2940, 0),
    (68, 49, 'Hornady', 'Superformance', 'SST', 154, .525, 3100, 0),
    (69, 49, 'Nosler', 'Trophy Grade', 'AccuBond', 160, .531, 3000, 0),
    (70, 50, 'Winchester', 'Super-X', 'Power-Point', 150, .218, 2390, 0),
    (71, 50, 'Winchester', 'Super-X', 'Power-Point', 170, .254, 2200, 0),
    (72, 50, 'Remington', 'Core-Lokt', 'Soft Point', 150, .193, 2390, 0),
    (73, 50, 'Federal', 'Power-Shok', 'Soft Point', 170, .255, 2200, 0),
    (74, 50, 'Hornady', 'LEVERevolution', 'FTX', 160, .330, 2400, 0),
    (75, 52, 'Winchester', 'Super-X', 'Power-Point', 150, .294, 2820, 0),
    (76, 52, 'Winchester', 'Super-X', 'Power-Point', 180, .382, 2620, 0),
    (77, 52, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 150, .314, 2820, 0),
    (78, 52, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 165, .338, 2700, 0),
    (79, 52, 'Federal', 'Power-Shok', 'Soft Point', 150, .314, 2820, 0),
    (80, 52, 'Federal', 'Gold Medal', 'Sierra MatchKing', 168, .462, 2650, 0),
    (81, 52, 'Hornady', 'American Whitetail', 'InterLock', 150, .338, 2820, 0),
    (82, 52, 'Hornady', 'Precision Hunter', 'ELD-X', 178, .535, 2600, 0),
    (83, 52, 'Nosler', 'Trophy Grade', 'AccuBond', 165, .475, 2700, 0),
    (84, 54, 'Winchester', 'Super-X', 'Power-Point', 150, .294, 2920, 0),
    (85, 54, 'Winchester', 'Super-X', 'Power-Point', 180, .382, 2700, 0),
    (86, 54, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 150, .314, 2910, 0),
    (87, 54, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 180, .383, 2700, 0),
    (88, 54, 'Remington', 'Core-Lokt', 'Soft Point', 220, .294, 2410, 0),
    (89, 54, 'Federal', 'Power-Shok', 'Soft Point', 180, .383, 2700, 0),
    (90, 54, 'Federal', 'Premium', 'Nosler Partition', 180, .474, 2700, 0),
    (91, 54, 'Hornady', 'Superformance', 'SST', 165, .447, 3015, 0),
    (92, 54, 'PMC', 'Bronze', 'Pointed Soft Point', 150, .314, 2750, 0),
    (93, 56, 'Winchester', 'Super-X', 'Power-Point', 150, .294, 3290, 0),
    (94, 56, 'Winchester', 'Super-X', 'Power-Point', 180, .382, 2960, 0),
    (95, 56, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 180, .383, 2960, 0),
    (96, 56, 'Federal', 'Premium', 'Nosler Partition', 180, .474, 2960, 0),
    (97, 56, 'Hornady', 'Precision Hunter', 'ELD-X', 200, .597, 2850, 0),
    (98, 56, 'Nosler', 'Trophy Grade', 'AccuBond', 180, .507, 2950, 0),
    (99, 58, 'Winchester', 'Supreme', 'Ballistic Silvertip', 180, .507, 3010, 0),
    (100, 58, 'Federal', 'Power-Shok', 'Soft Point', 150, .313, 3200, 0),
    (101, 60, 'Remington', 'Core-Lokt', 'Soft Point', 180, .248, 2460, 0),
    (102, 60, 'Hornady', 'Custom', 'InterLock', 150, .361, 2685, 0),
    (103, 60, 'Federal', 'Power-Shok', 'Soft Point', 150, .354, 2690, 0),
    (104, 62, 'Remington', 'Core-Lokt', 'Soft Point', 170, .205, 2360, 0),
    (105, 62, 'Federal', 'Power-Shok', 'Soft Point', 170, .250, 2250, 0),
    (106, 62, 'Norma', 'Hunting', 'Oryx', 196, .330, 2526, 0),
    (107, 64, 'Winchester', 'Super-X', 'Power-Point', 200, .414, 2960, 0),
    (108, 64, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 225, .436, 2780, 0),
    (109, 64, 'Federal', 'Premium', 'Trophy Bonded', 225, .373, 2800, 0),
    (110, 64, 'Nosler', 'Trophy Grade', 'AccuBond', 225, .550, 2750, 0),
    (111, 66, 'Remington', 'Core-Lokt', 'Pointed Soft Point', 200, .293, 2675, 0),
    (112, 66, 'Federal', 'Premium', 'Trophy Bonded', 225, .300, 2600, 0),
    (113, 68, 'Federal', 'Premium', 'Trophy Bonded', 300, .311, 2530, 0),
    (114, 68, 'Hornady', 'Dangerous Game', 'DGX', 300, .275, 2530, 0),
    (115, 68, 'Winchester', 'Super-X', 'Power-Point', 300, .276, 2530, 0),
    (116, 70, 'Remington', 'Express', 'Soft Point', 405, .214, 1330, 0),
    (117, 70, 'Winchester', 'Super-X', 'Jacketed Hollow Point', 300, .227, 1880, 0),
    (118, 70, 'Hornady', 'LEVERevolution', 'FTX', 325, .230, 2050, 0);

-- The demonstration rifle, "Tovin's BAR": a 7mm Remington Magnum with 150 gr.
-- Power-Point at 3110 ft/s, 1.5 in. scope, zeroed at 100 yards on 26 Oct 1996
-- at standard conditions (59 F, 29.53 in. Hg).
INSERT INTO rifle (Name, gun_ID, chamb_id, cart_ID, scope, temp, bp, Z_yards, z_date, theta, num_shots, sigma)
    VALUES ('Tovin''s BAR', 2, 49, 27, 1.5, 59, 29.53, 100, '1996-10-26', 0.00091813745254, 0, 0);

COMMIT;
