#!/usr/bin/env python3
"""Writes the seed data of a new VAD database.

    reference.sql  classification, countries, industries, CPA, CPC, version:
                   the tables every new database starts with.
    example.sql    the example register (areas, outlets, baskets, weights,
                   prices of 2002, item weights), loaded on top of reference.sql.

Both files hold nothing but multi-row INSERT statements, so the same text
loads into SQLite and PostgreSQL. The output is fully determined by this file
(fixed seed, standard library only): run it again after any change and commit
the two .sql files with it.

    python3 data/seed/generate.py
"""

import os
import random
import sys

SEED = 20020801
CHUNK = 250          # rows per INSERT statement
WEIGHT_DATE = '2000-01-01'
YEAR = 2002
MONTHS = list(range(1, 13))

HERE = os.path.dirname(os.path.abspath(__file__))


# --------------------------------------------------------------------------
# SQL text helpers

class Raw(str):
    """A literal written into the statement as it stands (TRUE, NULL ...)."""


NULL = Raw('NULL')
TRUE = Raw('TRUE')
FALSE = Raw('FALSE')


def lit(v):
    if v is None:
        return 'NULL'
    if isinstance(v, Raw):
        return str(v)
    if isinstance(v, bool):
        return 'TRUE' if v else 'FALSE'
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        # shortest text that reads back as the same double on both engines
        return repr(v)
    s = str(v)
    if ';' in s:
        # the loaders split statements at ";" ending a line; keep texts clear of it
        raise ValueError('";" in a text literal: %r' % s)
    return "'" + s.replace("'", "''") + "'"


def inserts(table, columns, rows):
    out = []
    for start in range(0, len(rows), CHUNK):
        part = rows[start:start + CHUNK]
        lines = ['INSERT INTO %s (%s) VALUES' % (table, ', '.join(columns))]
        for i, row in enumerate(part):
            assert len(row) == len(columns), (table, row)
            end = ';' if i == len(part) - 1 else ','
            lines.append('(' + ', '.join(lit(v) for v in row) + ')' + end)
        out.append('\n'.join(lines))
    return out


def write_sql(name, header, statements):
    path = os.path.join(HERE, name)
    with open(path, 'w', encoding='ascii', newline='\n') as f:
        for line in header:
            f.write('-- ' + line + '\n')
        f.write('\n')
        f.write('\n\n'.join(statements))
        f.write('\n')
    return path


# --------------------------------------------------------------------------
# Classification (COICOP-ICP with structured product descriptions)
#
# Code form: level 1 "1", 2 "11", 3 "11.01", 4 "11.01.1", 5 "11.01.11",
# 6 "11.01.11.1"; a product code is the level-6 code, "_" and the SPD code.
# A level-6 node carries its first SPD on its own row and the others follow it
# as level-7 rows: the SPD list takes the product prefix from the last level-6
# row that carried an SPD code, so a node without one would hand its level-7
# rows the prefix of the node before it.
#
# An SPD: (code, title, unit, typical price, kind of variety); the kind picks
# the variety descriptions and how quickly prices move.

DIVISIONS = [
  ('11.01', '01', 'Food and non-alcoholic beverages', [
    ('11.01.1', '01.1', 'Food', [
      ('11.01.11', '01.1.1', 'Bread and cereals', [
        ('11.01.11.1', 'Rice', [
          ('01', 'Long-grain white rice, 1 kg', '1 kg', 1.60, 'brand'),
          ('02', 'Basmati rice, 1 kg', '1 kg', 2.40, 'brand'),
          ('03', 'Parboiled rice, 5 kg bag', '5 kg', 6.50, 'brand')]),
        ('11.01.11.2', 'Flours and other cereals', [
          ('01', 'Wheat flour, all-purpose, 2 kg', '2 kg', 2.10, 'brand'),
          ('02', 'Maize meal, 1 kg', '1 kg', 0.95, 'brand'),
          ('03', 'Rolled oats, 500 g', '500 g', 1.45, 'brand')]),
        ('11.01.11.3', 'Bread', [
          ('01', 'White sliced bread, 700 g loaf', 'loaf', 1.20, 'brand'),
          ('02', 'Whole-wheat bread, 600 g loaf', 'loaf', 1.45, 'brand')]),
        ('11.01.11.4', 'Other bakery products', [
          ('01', 'Plain biscuits, 200 g', '200 g', 0.85, 'brand'),
          ('02', 'Sponge cake, 400 g', '400 g', 2.60, 'brand')]),
        ('11.01.11.5', 'Pasta products', [
          ('01', 'Spaghetti, 500 g', '500 g', 0.90, 'brand'),
          ('02', 'Macaroni, 500 g', '500 g', 0.88, 'brand')]),
      ]),
      ('11.01.12', '01.1.2', 'Meat', [
        ('11.01.12.1', 'Beef and veal', [
          ('01', 'Beef, stewing, boneless, 1 kg', '1 kg', 7.80, 'fresh'),
          ('02', 'Beef, minced, 1 kg', '1 kg', 7.20, 'fresh')]),
        ('11.01.12.2', 'Pork', [
          ('01', 'Pork chops, 1 kg', '1 kg', 6.90, 'fresh')]),
        ('11.01.12.4', 'Poultry', [
          ('01', 'Whole chicken, fresh, 1 kg', '1 kg', 3.90, 'fresh'),
          ('02', 'Chicken legs, frozen, 1 kg', '1 kg', 3.20, 'brand')]),
        ('11.01.12.6', 'Other meats and meat preparations', [
          ('01', 'Beef sausages, 500 g', '500 g', 3.10, 'brand'),
          ('02', 'Corned beef, canned, 340 g', '340 g', 2.30, 'brand')]),
      ]),
      ('11.01.13', '01.1.3', 'Fish and seafood', [
        ('11.01.13.1', 'Fresh, chilled or frozen fish and seafood', [
          ('01', 'Tilapia, fresh, 1 kg', '1 kg', 4.50, 'fresh'),
          ('02', 'Hake fillets, frozen, 1 kg', '1 kg', 5.60, 'brand')]),
        ('11.01.13.3', 'Preserved or processed fish and seafood', [
          ('01', 'Sardines in oil, canned, 125 g', '125 g', 0.95, 'brand'),
          ('02', 'Tuna chunks in brine, 185 g', '185 g', 1.65, 'brand')]),
      ]),
      ('11.01.14', '01.1.4', 'Milk, cheese and eggs', [
        ('11.01.14.1', 'Fresh milk', [
          ('01', 'Fresh full-cream milk, 1 litre', '1 litre', 1.05, 'brand'),
          ('02', 'Low-fat milk, 1 litre', '1 litre', 1.10, 'brand')]),
        ('11.01.14.2', 'Preserved milk and other milk products', [
          ('01', 'Powdered milk, 400 g tin', '400 g', 3.40, 'brand'),
          ('02', 'Plain yoghurt, 500 g', '500 g', 1.35, 'brand')]),
        ('11.01.14.3', 'Cheese and curd', [
          ('01', 'Cheddar cheese, 250 g', '250 g', 2.90, 'brand')]),
        ('11.01.14.4', 'Eggs and egg-based products', [
          ('01', 'Eggs, large, tray of 30', 'tray', 3.80, 'fresh'),
          ('02', 'Eggs, medium, pack of 12', 'pack', 1.70, 'fresh')]),
      ]),
      ('11.01.15', '01.1.5', 'Oils and fats', [
        ('11.01.15.1', 'Butter and margarine', [
          ('01', 'Butter, salted, 250 g', '250 g', 2.20, 'brand'),
          ('02', 'Margarine, 500 g tub', '500 g', 1.60, 'brand')]),
        ('11.01.15.2', 'Other edible oils and fats', [
          ('01', 'Sunflower oil, 2 litre', '2 litre', 3.60, 'brand'),
          ('02', 'Palm oil, 1 litre', '1 litre', 1.70, 'brand')]),
      ]),
      ('11.01.16', '01.1.6', 'Fruit', [
        ('11.01.16.1', 'Fresh or chilled fruit', [
          ('01', 'Bananas, 1 kg', '1 kg', 0.95, 'fresh'),
          ('02', 'Oranges, 1 kg', '1 kg', 1.10, 'fresh'),
          ('03', 'Apples, imported, 1 kg', '1 kg', 2.30, 'fresh')]),
        ('11.01.16.3', 'Preserved fruit and fruit-based products', [
          ('01', 'Peach halves in syrup, 410 g can', '410 g', 1.25, 'brand')]),
      ]),
      ('11.01.17', '01.1.7', 'Vegetables', [
        ('11.01.17.1', 'Fresh or chilled vegetables other than potatoes', [
          ('01', 'Tomatoes, 1 kg', '1 kg', 1.30, 'fresh'),
          ('02', 'Onions, 1 kg', '1 kg', 0.90, 'fresh'),
          ('03', 'Cabbage, per head', 'head', 0.75, 'fresh')]),
        ('11.01.17.3', 'Fresh or chilled potatoes', [
          ('01', 'Potatoes, 1 kg', '1 kg', 0.70, 'fresh')]),
        ('11.01.17.4', 'Preserved or processed vegetables', [
          ('01', 'Baked beans in tomato sauce, 410 g can', '410 g', 0.80, 'brand'),
          ('02', 'Dried kidney beans, 1 kg', '1 kg', 1.90, 'fresh')]),
      ]),
      ('11.01.18', '01.1.8', 'Sugar, jam, honey, chocolate and confectionery', [
        ('11.01.18.1', 'Sugar', [
          ('01', 'White sugar, 2 kg', '2 kg', 2.00, 'brand'),
          ('02', 'Brown sugar, 1 kg', '1 kg', 1.15, 'brand')]),
        ('11.01.18.2', 'Jams, marmalades and honey', [
          ('01', 'Apricot jam, 450 g jar', '450 g', 1.75, 'brand'),
          ('02', 'Honey, 500 g jar', '500 g', 3.90, 'brand')]),
        ('11.01.18.3', 'Confectionery, chocolate and ice cream', [
          ('01', 'Milk chocolate bar, 100 g', '100 g', 1.10, 'brand'),
          ('02', 'Vanilla ice cream, 2 litre', '2 litre', 3.70, 'brand')]),
      ]),
      ('11.01.19', '01.1.9', 'Food products n.e.c.', [
        ('11.01.19.1', 'Food products n.e.c.', [
          ('01', 'Table salt, iodised, 1 kg', '1 kg', 0.45, 'brand'),
          ('02', 'Tomato sauce, 700 ml bottle', '700 ml', 1.40, 'brand')]),
      ]),
    ]),
    ('11.01.2', '01.2', 'Non-alcoholic beverages', [
      ('11.01.21', '01.2.1', 'Coffee, tea and cocoa', [
        ('11.01.21.1', 'Coffee', [
          ('01', 'Instant coffee, 200 g jar', '200 g', 4.20, 'brand'),
          ('02', 'Ground coffee, 250 g', '250 g', 3.30, 'brand')]),
        ('11.01.21.2', 'Tea', [
          ('01', 'Black tea, box of 100 bags', 'box', 2.10, 'brand')]),
        ('11.01.21.3', 'Cocoa and powdered chocolate', [
          ('01', 'Cocoa powder, 250 g', '250 g', 2.40, 'brand')]),
      ]),
      ('11.01.22', '01.2.2', 'Mineral waters, soft drinks, fruit and vegetable juices', [
        ('11.01.22.1', 'Mineral waters', [
          ('01', 'Still mineral water, 1.5 litre bottle', '1.5 litre', 0.60, 'brand')]),
        ('11.01.22.2', 'Soft drinks', [
          ('01', 'Cola, 2 litre bottle', '2 litre', 1.50, 'brand'),
          ('02', 'Orange soda, 330 ml can', '330 ml', 0.55, 'brand')]),
        ('11.01.22.3', 'Fruit and vegetable juices', [
          ('01', 'Orange juice, 1 litre carton', '1 litre', 1.35, 'brand')]),
      ]),
    ]),
  ]),
  ('11.02', '02', 'Alcoholic beverages, tobacco and narcotics', [
    ('11.02.1', '02.1', 'Alcoholic beverages', [
      ('11.02.11', '02.1.1', 'Spirits', [
        ('11.02.11.1', 'Spirits', [
          ('01', 'Whisky, 750 ml bottle', '750 ml', 14.50, 'brand'),
          ('02', 'Gin, 750 ml bottle', '750 ml', 9.80, 'brand')]),
      ]),
      ('11.02.12', '02.1.2', 'Wine', [
        ('11.02.12.1', 'Wine', [
          ('01', 'Red table wine, 750 ml bottle', '750 ml', 6.20, 'brand'),
          ('02', 'White table wine, 750 ml bottle', '750 ml', 5.90, 'brand')]),
      ]),
      ('11.02.13', '02.1.3', 'Beer', [
        ('11.02.13.1', 'Beer', [
          ('01', 'Lager beer, 340 ml bottle', '340 ml', 0.95, 'brand'),
          ('02', 'Lager beer, 6 x 440 ml cans', 'six-pack', 5.40, 'brand')]),
      ]),
    ]),
    ('11.02.2', '02.2', 'Tobacco', [
      ('11.02.21', '02.2.0', 'Tobacco', [
        ('11.02.21.1', 'Cigarettes', [
          ('01', 'Filter cigarettes, pack of 20', 'pack', 3.20, 'brand'),
          ('02', 'Filter cigarettes, carton of 200', 'carton', 30.00, 'brand')]),
        ('11.02.21.2', 'Other tobacco products', [
          ('01', 'Pipe tobacco, 50 g pouch', '50 g', 4.10, 'brand')]),
      ]),
    ]),
  ]),
  ('11.03', '03', 'Clothing and footwear', [
    ('11.03.1', '03.1', 'Clothing', [
      ('11.03.12', '03.1.2', 'Garments', [
        ('11.03.12.1', 'Garments for men', [
          ('01', "Men's cotton shirt, long sleeves", 'each', 14.00, 'garment'),
          ('02', "Men's denim jeans", 'each', 22.00, 'garment'),
          ('03', "Men's suit, two-piece", 'each', 95.00, 'garment')]),
        ('11.03.12.2', 'Garments for women', [
          ('01', "Women's cotton dress", 'each', 24.00, 'garment'),
          ('02', "Women's blouse", 'each', 16.00, 'garment'),
          ('03', "Women's skirt, knee length", 'each', 18.00, 'garment')]),
        ('11.03.12.3', 'Garments for infants and children', [
          ('01', "Boy's school trousers", 'each', 9.50, 'garment'),
          ('02', "Girl's school dress", 'each', 8.80, 'garment'),
          ('03', 'Baby romper suit', 'each', 6.50, 'garment')]),
      ]),
      ('11.03.13', '03.1.3', 'Other articles of clothing and clothing accessories', [
        ('11.03.13.1', 'Other articles of clothing and clothing accessories', [
          ('01', "Men's leather belt", 'each', 7.50, 'garment'),
          ('02', "Women's cotton socks, 3 pairs", 'pack', 4.20, 'garment')]),
      ]),
      ('11.03.14', '03.1.4', 'Cleaning, repair and hire of clothing', [
        ('11.03.14.1', 'Cleaning, repair and hire of clothing', [
          ('01', 'Dry cleaning of a two-piece suit', 'service', 6.00, 'service')]),
      ]),
    ]),
    ('11.03.2', '03.2', 'Footwear', [
      ('11.03.21', '03.2.1', 'Shoes and other footwear', [
        ('11.03.21.1', 'Footwear for men', [
          ('01', "Men's leather shoes, laced", 'pair', 38.00, 'footwear'),
          ('02', "Men's sports shoes", 'pair', 29.00, 'footwear')]),
        ('11.03.21.2', 'Footwear for women', [
          ('01', "Women's leather shoes, medium heel", 'pair', 35.00, 'footwear'),
          ('02', "Women's sandals", 'pair', 15.00, 'footwear')]),
        ('11.03.21.3', 'Footwear for infants and children', [
          ('01', "Children's school shoes", 'pair', 18.00, 'footwear')]),
      ]),
    ]),
  ]),
  ('11.04', '04', 'Housing, water, electricity, gas and other fuels', [
    ('11.04.1', '04.1', 'Actual rentals for housing', [
      ('11.04.11', '04.1.1', 'Actual rentals for housing', [
        ('11.04.11.1', 'Actual rentals for housing', [
          ('01', 'Monthly rent, two-bedroom flat', 'month', 320.00, 'service')]),
      ]),
    ]),
    ('11.04.3', '04.3', 'Maintenance and repair of the dwelling', [
      ('11.04.31', '04.3.1', 'Materials for the maintenance and repair of the dwelling', [
        ('11.04.31.1', 'Materials for the maintenance and repair of the dwelling', [
          ('01', 'Portland cement, 50 kg bag', 'bag', 8.50, 'brand'),
          ('02', 'Interior emulsion paint, 5 litre', '5 litre', 21.00, 'brand'),
          ('03', 'Ceramic floor tiles, per square metre', 'sq m', 12.00, 'brand')]),
      ]),
    ]),
    ('11.04.4', '04.4', 'Water supply and miscellaneous services relating to the dwelling', [
      ('11.04.41', '04.4.1', 'Water supply', [
        ('11.04.41.1', 'Water supply', [
          ('01', 'Piped water, 10 cubic metres', '10 cu m', 9.00, 'service')]),
      ]),
    ]),
    ('11.04.5', '04.5', 'Electricity, gas and other fuels', [
      ('11.04.51', '04.5.1', 'Electricity', [
        ('11.04.51.1', 'Electricity', [
          ('01', 'Electricity, 100 kWh, domestic tariff', '100 kWh', 14.00, 'service')]),
      ]),
      ('11.04.52', '04.5.2', 'Gas', [
        ('11.04.52.1', 'Gas', [
          ('01', 'Liquefied petroleum gas, 9 kg cylinder refill', '9 kg', 16.50, 'fuel')]),
      ]),
      ('11.04.53', '04.5.3', 'Liquid fuels', [
        ('11.04.53.1', 'Liquid fuels', [
          ('01', 'Kerosene, 1 litre', '1 litre', 0.95, 'fuel')]),
      ]),
      ('11.04.54', '04.5.4', 'Solid fuels', [
        ('11.04.54.1', 'Solid fuels', [
          ('01', 'Charcoal, 10 kg bag', '10 kg', 5.50, 'fresh'),
          ('02', 'Firewood, bundle', 'bundle', 2.00, 'fresh')]),
      ]),
    ]),
  ]),
  ('11.05', '05', 'Furnishings, household equipment and routine household maintenance', [
    ('11.05.3', '05.3', 'Household appliances', [
      ('11.05.31', '05.3.1', 'Major household appliances whether electric or not', [
        ('11.05.31.1', 'Refrigerators, freezers and fridge-freezers', [
          ('01', 'Refrigerator, 200 litre, single door', 'each', 420.00, 'durable')]),
        ('11.05.31.2', 'Clothes washing machines, clothes drying machines and dish washing machines', [
          ('01', 'Washing machine, top loading, 7 kg', 'each', 380.00, 'durable')]),
        ('11.05.31.3', 'Cookers', [
          ('01', 'Gas cooker, four burners with oven', 'each', 260.00, 'durable')]),
      ]),
      ('11.05.32', '05.3.2', 'Small electric household appliances', [
        ('11.05.32.1', 'Small electric household appliances', [
          ('01', 'Electric kettle, 1.7 litre', 'each', 18.50, 'durable'),
          ('02', 'Electric steam iron', 'each', 21.00, 'durable')]),
      ]),
    ]),
    ('11.05.5', '05.5', 'Tools and equipment for house and garden', [
      ('11.05.52', '05.5.2', 'Small tools and miscellaneous accessories', [
        ('11.05.52.1', 'Small tools and miscellaneous accessories', [
          ('01', 'Light bulb, LED, 9 W', 'each', 2.40, 'brand'),
          ('02', 'Dry cell batteries, AA, pack of 4', 'pack', 2.80, 'brand'),
          ('03', 'Padlock, 40 mm', 'each', 4.60, 'brand')]),
      ]),
    ]),
    ('11.05.6', '05.6', 'Goods and services for routine household maintenance', [
      ('11.05.61', '05.6.1', 'Non-durable household goods', [
        ('11.05.61.1', 'Cleaning and maintenance products', [
          ('01', 'Laundry detergent powder, 1 kg', '1 kg', 2.50, 'brand'),
          ('02', 'Dishwashing liquid, 750 ml', '750 ml', 1.60, 'brand'),
          ('03', 'Household bleach, 750 ml', '750 ml', 0.95, 'brand')]),
        ('11.05.61.2', 'Other non-durable small household articles', [
          ('01', 'Safety matches, pack of 10 boxes', 'pack', 0.60, 'brand'),
          ('02', 'Household candles, pack of 6', 'pack', 1.20, 'brand'),
          ('03', 'Toilet paper, 4 rolls', 'pack', 1.90, 'brand')]),
      ]),
    ]),
  ]),
  ('11.06', '06', 'Health', [
    ('11.06.1', '06.1', 'Medical products, appliances and equipment', [
      ('11.06.11', '06.1.1', 'Pharmaceutical products', [
        ('11.06.11.1', 'Pharmaceutical products', [
          ('01', 'Paracetamol 500 mg, 20 tablets', 'pack', 1.30, 'medicine'),
          ('02', 'Amoxicillin 250 mg, 21 capsules', 'pack', 3.80, 'medicine'),
          ('03', 'Cough syrup, 100 ml', 'bottle', 3.20, 'medicine')]),
      ]),
      ('11.06.12', '06.1.2', 'Other medical products', [
        ('11.06.12.1', 'Other medical products', [
          ('01', 'Adhesive bandages, box of 20', 'box', 1.50, 'brand'),
          ('02', 'Male condoms, pack of 3', 'pack', 1.80, 'brand')]),
      ]),
      ('11.06.13', '06.1.3', 'Therapeutic appliances and equipment', [
        ('11.06.13.1', 'Therapeutic appliances and equipment', [
          ('01', 'Reading glasses, +2.0 dioptres', 'each', 9.00, 'brand')]),
      ]),
    ]),
    ('11.06.2', '06.2', 'Out-patient services', [
      ('11.06.21', '06.2.1', 'Medical services', [
        ('11.06.21.1', 'Medical services', [
          ('01', 'General practitioner consultation', 'visit', 20.00, 'service')]),
      ]),
    ]),
  ]),
  ('11.07', '07', 'Transport', [
    ('11.07.1', '07.1', 'Purchase of vehicles', [
      ('11.07.11', '07.1.1', 'Motor cars', [
        ('11.07.11.1', 'Motor cars', [
          ('01', 'New compact car, 1.4 litre petrol engine', 'each', 14500.00, 'durable')]),
      ]),
      ('11.07.13', '07.1.3', 'Bicycles', [
        ('11.07.13.1', 'Bicycles', [
          ('01', 'Adult bicycle, 26 inch wheels', 'each', 110.00, 'durable')]),
      ]),
    ]),
    ('11.07.2', '07.2', 'Operation of personal transport equipment', [
      ('11.07.21', '07.2.1', 'Spare parts and accessories for personal transport equipment', [
        ('11.07.21.1', 'Spare parts and accessories for personal transport equipment', [
          ('01', 'Car tyre, 175/70 R13', 'each', 58.00, 'brand'),
          ('02', 'Car battery, 12 V 45 Ah', 'each', 72.00, 'brand')]),
      ]),
      ('11.07.22', '07.2.2', 'Fuels and lubricants for personal transport equipment', [
        ('11.07.22.1', 'Diesel', [
          ('01', 'Diesel, 1 litre', '1 litre', 0.88, 'fuel')]),
        ('11.07.22.2', 'Petrol', [
          ('01', 'Unleaded petrol 95, 1 litre', '1 litre', 0.98, 'fuel')]),
        ('11.07.22.3', 'Other fuels and lubricants for personal transport equipment', [
          ('01', 'Engine oil, 4 litre', '4 litre', 17.50, 'brand')]),
      ]),
      ('11.07.23', '07.2.3', 'Maintenance and repair of personal transport equipment', [
        ('11.07.23.1', 'Maintenance and repair of personal transport equipment', [
          ('01', 'Car wash, standard exterior', 'service', 4.00, 'service'),
          ('02', 'Oil change service, labour only', 'service', 12.00, 'service')]),
      ]),
    ]),
    ('11.07.3', '07.3', 'Transport services', [
      ('11.07.32', '07.3.2', 'Passenger transport by road', [
        ('11.07.32.1', 'Passenger transport by bus and coach', [
          ('01', 'Urban bus fare, single trip', 'trip', 0.50, 'service'),
          ('02', 'Intercity coach fare, 200 km', 'trip', 9.50, 'service')]),
        ('11.07.32.2', 'Passenger transport by taxi and hired car with driver', [
          ('01', 'Taxi fare, 5 km trip', 'trip', 5.00, 'service')]),
      ]),
    ]),
  ]),
  ('11.08', '08', 'Communication', [
    ('11.08.2', '08.2', 'Telephone and telefax equipment', [
      ('11.08.21', '08.2.0', 'Telephone and telefax equipment', [
        ('11.08.21.1', 'Telephone and telefax equipment', [
          ('01', 'Mobile phone handset, basic model', 'each', 45.00, 'durable'),
          ('02', 'Mobile phone handset with camera and colour screen', 'each', 160.00, 'durable')]),
      ]),
    ]),
    ('11.08.3', '08.3', 'Telephone and telefax services', [
      ('11.08.31', '08.3.0', 'Telephone and telefax services', [
        ('11.08.31.1', 'Telephone and telefax services', [
          ('01', 'Prepaid mobile airtime voucher', 'voucher', 5.00, 'service'),
          ('02', 'Fixed telephone line, monthly rental', 'month', 12.00, 'service')]),
      ]),
    ]),
  ]),
  ('11.09', '09', 'Recreation and culture', [
    ('11.09.1', '09.1', 'Audio-visual, photographic and information processing equipment', [
      ('11.09.11', '09.1.1', 'Equipment for the reception, recording and reproduction of sound and pictures', [
        ('11.09.11.1', 'Equipment for the reception, recording and reproduction of sound and pictures', [
          ('01', 'Colour television, 21 inch', 'each', 240.00, 'durable'),
          ('02', 'Portable radio with cassette player', 'each', 22.00, 'durable')]),
      ]),
    ]),
    ('11.09.5', '09.5', 'Newspapers, books and stationery', [
      ('11.09.51', '09.5.1', 'Books', [
        ('11.09.51.1', 'Books', [
          ('01', 'Paperback novel', 'each', 9.50, 'brand')]),
      ]),
      ('11.09.52', '09.5.2', 'Newspapers and periodicals', [
        ('11.09.52.1', 'Newspapers and periodicals', [
          ('01', 'Daily newspaper', 'copy', 0.60, 'service'),
          ('02', 'Weekly magazine', 'copy', 2.20, 'service')]),
      ]),
      ('11.09.54', '09.5.4', 'Stationery and drawing materials', [
        ('11.09.54.1', 'Stationery and drawing materials', [
          ('01', 'Exercise book, 96 pages', 'each', 0.45, 'brand'),
          ('02', 'Ballpoint pens, pack of 10', 'pack', 1.30, 'brand')]),
      ]),
    ]),
  ]),
  ('11.10', '10', 'Education', [
    ('11.10.1', '10.0', 'Education', [
      ('11.10.11', '10.0.1', 'Pre-primary and primary education', [
        ('11.10.11.1', 'Pre-primary and primary education', [
          ('01', 'Primary school tuition fee, per term', 'term', 85.00, 'service')]),
      ]),
    ]),
  ]),
  ('11.11', '11', 'Restaurants and hotels', [
    ('11.11.1', '11.1', 'Catering services', [
      ('11.11.11', '11.1.1', 'Restaurants, cafes and the like', [
        ('11.11.11.1', 'Restaurants, cafes and the like', [
          ('01', 'Cup of tea, served', 'cup', 0.80, 'service'),
          ('02', 'Chicken and chips meal', 'plate', 4.50, 'service'),
          ('03', 'Soft drink, 300 ml bottle, served', 'bottle', 0.70, 'service'),
          ('04', 'Beef stew with rice', 'plate', 4.20, 'service')]),
      ]),
    ]),
    ('11.11.2', '11.2', 'Accommodation services', [
      ('11.11.21', '11.2.0', 'Accommodation services', [
        ('11.11.21.1', 'Accommodation services', [
          ('01', 'Hotel room, double, one night', 'night', 65.00, 'service')]),
      ]),
    ]),
  ]),
  ('11.12', '12', 'Miscellaneous goods and services', [
    ('11.12.1', '12.1', 'Personal care', [
      ('11.12.11', '12.1.1', 'Hairdressing salons and personal grooming establishments', [
        ('11.12.11.1', 'Hairdressing salons and personal grooming establishments', [
          ('01', "Men's haircut", 'service', 4.00, 'service'),
          ('02', "Women's hair braiding", 'service', 15.00, 'service')]),
      ]),
      ('11.12.13', '12.1.3', 'Other appliances, articles and products for personal care', [
        ('11.12.13.1', 'Articles for personal hygiene and beauty products', [
          ('01', 'Toilet soap, 150 g bar', 'bar', 0.65, 'brand'),
          ('02', 'Toothpaste, 100 ml tube', 'tube', 1.40, 'brand'),
          ('03', 'Body lotion, 400 ml', 'bottle', 3.10, 'brand'),
          ('04', 'Sanitary pads, pack of 10', 'pack', 1.60, 'brand'),
          ('05', 'Disposable razors, pack of 5', 'pack', 1.90, 'brand')]),
      ]),
    ]),
    ('11.12.3', '12.3', 'Personal effects n.e.c.', [
      ('11.12.31', '12.3.1', 'Jewellery, clocks and watches', [
        ('11.12.31.1', 'Jewellery, clocks and watches', [
          ('01', "Men's wristwatch, quartz", 'each', 28.00, 'durable')]),
      ]),
    ]),
  ]),
]

LEVEL1 = ('1', '01-12', 'Individual consumption expenditure',
          'Individual consumption expenditure of households, NPISHs and government')
LEVEL2 = ('11', '01-12', 'Individual consumption expenditure by households',
          'Individual consumption expenditure of households')

# COICOP titles that differ from the COICOP-ICP wording
CTITLE = {
    '11.02': 'Alcoholic beverages, tobacco and narcotics',
    '11.05': 'Furnishings, household equipment and routine maintenance of the house',
    '11.01.19': 'Food products n.e.c. (CS)',
}

NOTES = {
    '11.01.11.1': ('Includes all kinds of rice, sold loose or packed.', None),
    '11.01.14.4': ('Eggs of all sizes, sold singly, by the dozen or by the tray.', None),
    '11.02.21.1': ('Manufactured cigarettes only, hand-rolling tobacco is excluded.',
                   'Includes cigarettes bought in duty-free shops.'),
    '11.04.11.1': ('Rent of unfurnished dwellings paid by tenants.', None),
    '11.07.22.2': ('Petrol of all grades bought at service stations.', None),
    '11.11.11.1': ('Meals and drinks served, take-away included.', None),
}

PRODUCTS = {}   # product code -> dict(title, node6 code, node6 title, unit, price, kind)


def build_classification():
    rows = []   # (OCode, CCode, Digit, OTitle, ONote, CTitle, CNote, SPD, STitle)

    def node(ocode, ccode, digit, title, note=None, ctitle=None, cnote=None, spd=None, stitle=None):
        rows.append((ocode, ccode, digit, title, note, ctitle or title, cnote, spd, stitle))

    node(LEVEL1[0], LEVEL1[1], 1, LEVEL1[2], ctitle=LEVEL1[3])
    node(LEVEL2[0], LEVEL2[1], 2, LEVEL2[2], ctitle=LEVEL2[3])
    for c3, cc3, t3, groups in DIVISIONS:
        assert len(c3) == 5 and c3.startswith('11.')
        node(c3, cc3, 3, t3, ctitle=CTITLE.get(c3))
        for c4, cc4, t4, classes in groups:
            assert len(c4) == 7 and c4.startswith(c3), c4
            node(c4, cc4, 4, t4, ctitle=CTITLE.get(c4))
            for c5, cc5, t5, headings in classes:
                assert len(c5) == 8 and c5.startswith(c4), c5
                node(c5, cc5, 5, t5, ctitle=CTITLE.get(c5))
                for c6, t6, spds in headings:
                    assert len(c6) == 10 and c6.startswith(c5 + '.'), c6
                    cc6 = cc5 + '.' + c6[-1]
                    onote, cnote = NOTES.get(c6, (None, None))
                    first = spds[0]
                    node(c6, cc6, 6, t6, note=onote, cnote=cnote, spd=first[0], stitle=first[1])
                    for spd in spds[1:]:
                        # level-7 rows: the code of the SPD list is the product code
                        node(c6 + '_' + spd[0], cc6, 7, spd[1], ctitle=t6, spd=spd[0], stitle=spd[1])
                    for code, stitle, unit, price, kind in spds:
                        assert len(code) == 2
                        pcode = c6 + '_' + code
                        assert len(pcode) == 13 and pcode not in PRODUCTS
                        PRODUCTS[pcode] = dict(title=stitle, node6=c6, node6title=t6,
                                               unit=unit, price=price, kind=kind)
    return rows


# --------------------------------------------------------------------------
# Other reference tables

COUNTRIES = [
    ('ARG', 'Argentina'), ('AUS', 'Australia'), ('BGD', 'Bangladesh'), ('BWA', 'Botswana'),
    ('BRA', 'Brazil'), ('CMR', 'Cameroon'), ('CAN', 'Canada'), ('CHL', 'Chile'),
    ('CHN', 'China'), ('CIV', "Cote d'Ivoire"), ('EGY', 'Egypt'), ('ETH', 'Ethiopia'),
    ('FJI', 'Fiji'), ('FRA', 'France'), ('GHA', 'Ghana'), ('IND', 'India'),
    ('IDN', 'Indonesia'), ('JAM', 'Jamaica'), ('JOR', 'Jordan'), ('KEN', 'Kenya'),
    ('LSO', 'Lesotho'), ('MWI', 'Malawi'), ('MYS', 'Malaysia'), ('MUS', 'Mauritius'),
    ('MEX', 'Mexico'), ('MAR', 'Morocco'), ('MOZ', 'Mozambique'), ('NAM', 'Namibia'),
    ('NPL', 'Nepal'), ('NGA', 'Nigeria'), ('PAK', 'Pakistan'), ('PER', 'Peru'),
    ('PHL', 'Philippines'), ('SEN', 'Senegal'), ('ZAF', 'South Africa'), ('LKA', 'Sri Lanka'),
    ('TZA', 'Tanzania'), ('THA', 'Thailand'), ('UGA', 'Uganda'), ('GBR', 'United Kingdom'),
    ('USA', 'United States'), ('VNM', 'Viet Nam'), ('ZMB', 'Zambia'), ('ZWE', 'Zimbabwe'),
]
COUNTRY = 'Namibia'

ISIC = [
    ('A', '01', 'Agriculture, hunting and related service activities'),
    ('A', '0111', 'Growing of cereals and other crops n.e.c.'),
    ('D', '15', 'Manufacture of food products and beverages'),
    ('D', '1541', 'Manufacture of bakery products'),
    ('E', '40', 'Electricity, gas, steam and hot water supply'),
    ('E', '4010', 'Production, collection and distribution of electricity'),
    ('E', '41', 'Collection, purification and distribution of water'),
    ('E', '4100', 'Collection, purification and distribution of water'),
    ('G', '50', 'Sale, maintenance and repair of motor vehicles and motorcycles, retail sale of automotive fuel'),
    ('G', '5020', 'Maintenance and repair of motor vehicles'),
    ('G', '5050', 'Retail sale of automotive fuel'),
    ('G', '52', 'Retail trade, except of motor vehicles and motorcycles, repair of personal and household goods'),
    ('G', '5211', 'Retail sale in non-specialized stores with food, beverages or tobacco predominating'),
    ('G', '5219', 'Other retail sale in non-specialized stores'),
    ('G', '5220', 'Retail sale of food, beverages and tobacco in specialized stores'),
    ('G', '5231', 'Retail sale of pharmaceutical and medical goods, cosmetic and toilet articles'),
    ('G', '5232', 'Retail sale of textiles, clothing, footwear and leather goods'),
    ('G', '5233', 'Retail sale of household appliances, articles and equipment'),
    ('G', '5234', 'Retail sale of hardware, paints and glass'),
    ('G', '5239', 'Other retail sale in specialized stores'),
    ('G', '5252', 'Retail sale via stalls and markets'),
    ('G', '5260', 'Repair of personal and household goods'),
    ('H', '55', 'Hotels and restaurants'),
    ('H', '5510', 'Hotels, camping sites and other provision of short-stay accommodation'),
    ('H', '5520', 'Restaurants, bars and canteens'),
    ('I', '60', 'Land transport, transport via pipelines'),
    ('I', '6021', 'Other scheduled passenger land transport'),
    ('I', '6022', 'Taxi operation'),
    ('I', '6420', 'Telecommunications'),
    ('K', '7010', 'Real estate activities with own or leased property'),
    ('M', '8010', 'Primary education'),
    ('N', '8512', 'Medical practice activities'),
    ('O', '9301', "Washing and (dry-) cleaning of textile and fur products"),
    ('O', '9302', 'Hairdressing and other beauty treatment'),
]

CPA = [
    ('01', 2, 'Products of agriculture, hunting and related services'),
    ('01.1', 3, 'Crops and market gardening products'),
    ('01.11', 4, 'Cereals and other crops n.e.c.'),
    ('15', 2, 'Food products and beverages'),
    ('15.8', 3, 'Other food products'),
    ('15.81', 4, 'Bread, fresh pastry goods and cakes'),
    ('52', 2, 'Retail trade services, except of motor vehicles and motorcycles'),
    ('52.1', 3, 'Retail trade services in non-specialized stores'),
]

CPC = [
    ('0', 1, 'Agriculture, forestry and fishery products', 1),
    ('01', 2, 'Products of agriculture, horticulture and market gardening', 2),
    ('011', 3, 'Cereals', 3),
    ('0113', 4, 'Rice', 4),
    ('2', 1, 'Food products, beverages and tobacco, textiles, apparel and leather products', 5),
    ('23', 2, 'Grain mill products, starches and starch products, other food products', 6),
    ('234', 3, 'Bakery products', 7),
    ('2341', 4, 'Bread and other bakery products', 8),
]


# --------------------------------------------------------------------------
# Example register

AREAS = [
    (1, 'AR01', 'Capital District'),
    (2, 'AR02', 'Other Urban Areas'),
    (3, 'AR03', 'Rural Areas'),
]
AREA_DESC = {code: desc for _, code, desc in AREAS}

# Baskets by kind of outlet: the products such an outlet may price.
POOLS = {
    'super': ['11.01.11.1_01', '11.01.11.1_02', '11.01.11.2_01', '11.01.11.3_01', '11.01.11.5_01',
              '11.01.12.4_02', '11.01.13.3_01', '11.01.14.1_01', '11.01.14.2_01', '11.01.14.4_02',
              '11.01.15.1_01', '11.01.15.2_01', '11.01.16.1_03', '11.01.17.4_01', '11.01.18.1_01',
              '11.01.18.2_01', '11.01.18.3_01', '11.01.19.1_01', '11.01.21.1_01', '11.01.21.2_01',
              '11.01.22.2_01', '11.01.22.3_01', '11.02.13.1_02', '11.02.12.1_01', '11.05.61.1_01',
              '11.05.61.1_02', '11.05.61.2_03', '11.12.13.1_01', '11.12.13.1_02'],
    'grocery': ['11.01.11.1_01', '11.01.11.1_03', '11.01.11.2_02', '11.01.11.3_01', '11.01.15.2_02',
                '11.01.14.1_01', '11.01.14.4_01', '11.01.18.1_01', '11.01.21.2_01', '11.01.22.2_02',
                '11.02.21.1_01', '11.05.61.2_01', '11.05.61.2_02', '11.12.13.1_01', '11.04.53.1_01',
                '11.05.52.1_02'],
    'market': ['11.01.17.1_01', '11.01.17.1_02', '11.01.17.1_03', '11.01.17.3_01', '11.01.16.1_01',
               '11.01.16.1_02', '11.01.13.1_01', '11.01.12.1_01', '11.01.12.4_01', '11.01.14.4_01',
               '11.01.17.4_02', '11.04.54.1_01'],
    'butcher': ['11.01.12.1_01', '11.01.12.1_02', '11.01.12.2_01', '11.01.12.4_01', '11.01.12.4_02',
                '11.01.12.6_01', '11.01.12.6_02', '11.01.14.4_01'],
    'clothing': ['11.03.12.1_01', '11.03.12.1_02', '11.03.12.1_03', '11.03.12.2_01', '11.03.12.2_02',
                 '11.03.12.2_03', '11.03.12.3_01', '11.03.12.3_02', '11.03.12.3_03', '11.03.13.1_01',
                 '11.03.13.1_02', '11.03.21.1_01', '11.03.21.1_02', '11.03.21.2_01', '11.03.21.2_02',
                 '11.03.21.3_01'],
    'pharmacy': ['11.06.11.1_01', '11.06.11.1_02', '11.06.11.1_03', '11.06.12.1_01', '11.06.12.1_02',
                 '11.06.13.1_01', '11.12.13.1_02', '11.12.13.1_03', '11.12.13.1_04', '11.12.13.1_05',
                 '11.12.13.1_01'],
    'fuel': ['11.07.22.1_01', '11.07.22.2_01', '11.07.22.3_01', '11.07.23.1_01', '11.07.23.1_02',
             '11.07.21.1_01', '11.07.21.1_02', '11.01.22.2_01', '11.01.22.1_01', '11.02.21.1_01',
             '11.04.52.1_01'],
    'hardware': ['11.04.31.1_01', '11.04.31.1_02', '11.04.31.1_03', '11.05.52.1_01', '11.05.52.1_02',
                 '11.05.52.1_03', '11.04.53.1_01', '11.04.54.1_01', '11.04.52.1_01', '11.05.32.1_01'],
    'electronics': ['11.05.31.1_01', '11.05.31.2_01', '11.05.31.3_01', '11.05.32.1_01', '11.05.32.1_02',
                    '11.09.11.1_01', '11.09.11.1_02', '11.08.21.1_01', '11.08.21.1_02', '11.05.52.1_01',
                    '11.05.52.1_02'],
    'liquor': ['11.02.11.1_01', '11.02.11.1_02', '11.02.12.1_01', '11.02.12.1_02', '11.02.13.1_01',
               '11.02.13.1_02', '11.02.21.1_01', '11.02.21.1_02', '11.02.21.2_01', '11.01.22.2_01',
               '11.01.22.1_01'],
    'cafe': ['11.11.11.1_01', '11.11.11.1_02', '11.11.11.1_03', '11.11.11.1_04', '11.02.13.1_01',
             '11.01.22.1_01', '11.01.22.2_02'],
    'books': ['11.09.51.1_01', '11.09.52.1_01', '11.09.52.1_02', '11.09.54.1_01', '11.09.54.1_02',
              '11.05.52.1_02', '11.01.18.3_01'],
}

# price level of a kind of outlet against the typical price
OUTLET_PRICE_LEVEL = {
    'super': 0.97, 'grocery': 1.04, 'market': 0.95, 'butcher': 1.0, 'clothing': 1.0,
    'pharmacy': 1.02, 'fuel': 1.0, 'hardware': 1.0, 'electronics': 1.0, 'liquor': 1.02,
    'cafe': 1.0, 'books': 1.0,
}
AREA_PRICE_LEVEL = {'AR01': 1.04, 'AR02': 1.0, 'AR03': 0.96}

# (name, kind, area, region, status, sample group, contact)
OUTLETS = [
    ('Central Supermarket', 'super', 'AR01', 'North', 5, 1, 'Grace Nangolo'),
    ('Hilltop General Dealer', 'grocery', 'AR01', 'North', 5, 3, 'Peter Shikongo'),
    ('Northgate Market, Stall 4', 'market', 'AR01', 'North', 5, 4, 'Martha Iipinge'),
    ('City Pharmacy', 'pharmacy', 'AR01', 'North', 5, 2, 'Dr. Samuel Haufiku'),
    ('Northway Service Station', 'fuel', 'AR01', 'North', 5, 5, 'Johannes Amukoto'),
    ('Harbour Hypermarket', 'super', 'AR01', 'South', 5, 1, 'Linda Visser'),
    ('Riverside Butchery', 'butcher', 'AR01', 'South', 5, 3, 'Frans Goagoseb'),
    ('Fashion Corner Boutique', 'clothing', 'AR01', 'South', 5, 2, 'Anna de Klerk'),
    ('Bright Home Electronics', 'electronics', 'AR01', 'South', 5, 6, 'Rajesh Pillay'),
    ('Southside Hardware', 'hardware', 'AR01', 'South', 5, 4, 'Hendrik Botha'),
    ('Lakeview Supermarket', 'super', 'AR02', 'North', 5, 1, 'Selma Nghipandulwa'),
    ("Mama Rosa's Grocery", 'grocery', 'AR02', 'North', 5, 3, 'Rosa Kambonde'),
    ('Station Road Market', 'market', 'AR02', 'North', 5, 5, 'Lukas Tjiueza'),
    ('Family Shoe and Clothing Store', 'clothing', 'AR02', 'North', 5, 2, 'Ester Mwandingi'),
    ('Uptown Bottle Store', 'liquor', 'AR02', 'North', 5, 6, 'Paulus Ndjoze'),
    ('Southern Cash and Carry', 'super', 'AR02', 'South', 5, 1, 'Michael Cloete'),
    ('Green Valley Pharmacy', 'pharmacy', 'AR02', 'South', 5, 2, 'Helena Swartbooi'),
    ('Crossroads Service Station', 'fuel', 'AR02', 'South', 5, 4, 'Willem Jacobs'),
    ('Bay Cafe and Takeaway', 'cafe', 'AR02', 'South', 5, 5, 'Maria Fernandes'),
    ('Highland Trading Store', 'grocery', 'AR03', 'North', 5, 3, 'Thomas Hamutenya'),
    ('Kilo Village Market', 'market', 'AR03', 'North', 5, 6, 'Ndapewa Shilongo'),
    ("Farmers' Butchery", 'butcher', 'AR03', 'North', 5, 4, 'Gerhard Muller'),
    ('Ridge Stationers and Books', 'books', 'AR03', 'North', 5, 5, 'Victoria Kaupa'),
    ('Delta General Store', 'grocery', 'AR03', 'South', 5, 2, 'Simon Isaacs'),
    ('Palm Grove Market', 'market', 'AR03', 'South', 5, 6, 'Josephine Beukes'),
    ('Southern Cross Hardware', 'hardware', 'AR03', 'South', 5, 3, "Patrick O'Reilly"),
    ('Sunrise Mini Mart', 'grocery', 'AR01', 'North', 1, 3, 'Kevin Adams'),
    ('Old Town Drapers', 'clothing', 'AR02', 'South', 2, 4, 'Dorothea Schmidt'),
    ('Corner Kiosk', 'grocery', 'AR03', 'North', 3, 5, 'Unknown'),
    ('Westend Chemist', 'pharmacy', 'AR01', 'South', 6, 2, 'Beatrice Garises'),
    ('Valley Motors Fuel', 'fuel', 'AR03', 'South', 7, 6, 'Jonas Nakale'),
    ('New Horizon Superstore', 'super', 'AR02', 'North', 9, 1, 'Sarah Amadhila'),
]

EST_NOTES = {
    27: 'Manager declined to take part. Try again next year.',
    28: 'Closed down in 2002, premises to let.',
    29: 'Kiosk not found at the listed address.',
    30: 'New owner since May 2002, reinitiation form sent.',
    32: 'Opening planned for 2003.',
}

COLLECTORS = {
    ('AR01', 'North'): 'Ruth Shipanga', ('AR01', 'South'): 'Daniel Erasmus',
    ('AR02', 'North'): 'Ruth Shipanga', ('AR02', 'South'): 'Ivan Goliath',
    ('AR03', 'North'): 'Tuyeni Amwaama', ('AR03', 'South'): 'Ivan Goliath',
}
DISTRICTS = {
    ('AR01', 'North'): ('Capital North', '10011'), ('AR01', 'South'): ('Capital South', '10021'),
    ('AR02', 'North'): ('Lakeside', '20031'), ('AR02', 'South'): ('Bayport', '20042'),
    ('AR03', 'North'): ('Highlands', '30051'), ('AR03', 'South'): ('Delta', '30062'),
}
STREETS = ['Market Street', 'Independence Avenue', 'Church Road', 'Station Road', 'Main Road',
           'Harbour Drive', 'Mission Street', 'Hospital Road', 'Lake Road', 'Palm Avenue']

VARIETY_WORDS = {
    'brand': ['Sunvale', 'Harvestline', 'Kora', 'Riverbend', 'Bluestone', 'Nyota', 'Greenhill',
              'Tamu', 'store own label'],
    'fresh': ['loose, grade A', 'loose, grade B', 'pre-packed', 'local produce', 'imported'],
    'garment': ['cotton, local make', 'polyester-cotton, imported', 'branded, Harvestline',
                'unbranded', 'branded, Orion'],
    'footwear': ['local make', 'imported, Orion', 'imported, Bluestone', 'unbranded'],
    'durable': ['model Orion X100', 'model Kora K2', 'model Bluestone B7', 'model Tamu T20'],
    'service': ['standard', 'premium', 'weekday', 'off-peak'],
    'fuel': ['self service', 'attended service', 'cash price'],
    'medicine': ['generic', 'branded, Kora Pharma', 'branded, Nyota Labs'],
}
VARIETY_PRICE = {
    'store own label': 0.85, 'loose, grade B': 0.85, 'imported': 1.2, 'premium': 1.25,
    'off-peak': 0.9, 'unbranded': 0.8, 'generic': 0.7, 'polyester-cotton, imported': 0.9,
    'branded, Orion': 1.3, 'branded, Harvestline': 1.15, 'imported, Orion': 1.25,
    'imported, Bluestone': 1.1, 'model Bluestone B7': 1.15, 'model Tamu T20': 0.9,
    'cash price': 0.98, 'attended service': 1.02, 'pre-packed': 1.1,
}
# chance of no change in a month, and the largest monthly rise and fall
MOVES = {
    'brand': (0.50, 0.04, 0.03), 'fresh': (0.25, 0.08, 0.07), 'garment': (0.65, 0.05, 0.06),
    'footwear': (0.65, 0.05, 0.05), 'durable': (0.70, 0.03, 0.04), 'service': (0.85, 0.06, 0.02),
    'fuel': (0.55, 0.05, 0.03), 'medicine': (0.70, 0.04, 0.02),
}

SHARES = {
    2: [(0.5, 0.5), (0.25, 0.75), (0.375, 0.625)],
    3: [(0.25, 0.25, 0.5), (0.125, 0.375, 0.5), (0.25, 0.375, 0.375)],
}

# rough expenditure weights (per mille) of a division, spread over its level-6 items
DIVISION_WEIGHT = {
    '11.01': 340, '11.02': 45, '11.03': 70, '11.04': 160, '11.05': 65, '11.06': 35, '11.07': 120,
    '11.08': 30, '11.09': 40, '11.10': 30, '11.11': 40, '11.12': 25,
}


def round_price(v):
    if v < 20:
        return round(v, 2)
    if v < 200:
        return round(v * 2) / 2.0
    return float(round(v / 5.0) * 5)


def month_date(m):
    return '%04d-%02d-01' % (YEAR, m)


def main():
    rng = random.Random(SEED)
    icp = build_classification()
    by_ocode = {}
    for r in icp:
        by_ocode.setdefault(r[0], r)

    # ---------------- reference.sql
    ref = []
    ref += inserts('tblICPSPD',
                   ['id', 'ocode', 'ccode', 'digit', 'otitle', 'onote', 'ctitle', 'cnote', 'spd', 'stitle'],
                   [(i + 1,) + r for i, r in enumerate(icp)])
    ref += inserts('tblCountry', ['cty_code', 'display_name'], COUNTRIES)
    ref += inserts('tblISIC', ['code1', '"code"', '"description"'], ISIC)
    ref += inserts('tblCPA', ['"code"', 'digit', '"description"'], CPA)
    ref += inserts('tblCPC', ['"code"', 'digit', '"description"', 'id'], CPC)
    ref += inserts('Version', ['dbversion'], [(2,)])
    write_sql('reference.sql', [
        'Reference tables of every new VAD database: COICOP-ICP classification with',
        'structured product descriptions, countries, ISIC, CPA, CPC and the database version.',
        'Generated by data/seed/generate.py - edit that file, not this one.',
    ], ref)

    assert COUNTRY in [n for _, n in COUNTRIES]

    # ---------------- outlets
    est_rows, estw_rows = [], []
    prod_rows, pw_rows = [], []
    baskets = {}    # EstSN -> list of (product code, [variety codes])
    vinfo = {}      # (EstSN, variety code) -> (desc, kind, start price)
    for sn, (name, kind, area, region, status, group, contact) in enumerate(OUTLETS, start=1):
        dist, zipc = DISTRICTS[(area, region)]
        prov = region + 'ern Province'
        street = STREETS[rng.randrange(len(STREETS))]
        addr1 = '%d %s' % (rng.randint(1, 240), street)
        addr2 = 'Erf %d' % rng.randint(100, 9999)
        slug = ''.join(ch for ch in name.lower() if ch.isalnum())
        phone = '0%d1 555 %04d' % (int(area[-1]) + 5, rng.randint(0, 9999))
        cell = '081 555 %04d' % rng.randint(0, 9999)
        fax = None
        if kind in ('super', 'pharmacy', 'hardware', 'electronics'):
            fax = '0%d1 555 %04d' % (int(area[-1]) + 5, rng.randint(0, 9999))
        updated = '2002-%02d-%02d %02d:%02d:00' % (rng.randint(1, 5), rng.randint(1, 28),
                                                   rng.randint(8, 16), rng.randint(0, 59))
        est_rows.append((sn, 'O-%04d' % sn, name, area, AREA_DESC[area], contact,
                         COLLECTORS[(area, region)], addr1, addr2, None, dist, prov, zipc,
                         phone, cell, fax, 'info@%s.example' % slug, '', group, status,
                         COUNTRY, updated, 'setup', 'setup', region, EST_NOTES.get(sn)))

        # basket: 6 to 10 products in code order, each with 2 or 3 varieties
        pool = POOLS[kind]
        n = min(len(pool), rng.randint(6, 10))
        codes = sorted(rng.sample(pool, n))
        basket = []
        total = 0.0
        for psn, pcode in enumerate(codes, start=1):
            p = PRODUCTS[pcode]
            nvar = rng.choice((2, 2, 3))
            words = rng.sample(VARIETY_WORDS[p['kind']], nvar)
            shares = rng.choice(SHARES[nvar])
            weight = 8.0 * rng.randint(1, 25)
            total += weight
            desc = p['node6title'] + '/' + p['title']
            prod_rows.append([sn, pcode, psn, psn, TRUE, desc, p['unit'], FALSE, None, None])
            pw_rows.append((sn, pcode, WEIGHT_DATE, weight, 1.0))
            vcodes = []
            level = OUTLET_PRICE_LEVEL[kind] * AREA_PRICE_LEVEL[area]
            for letter, word, share in zip('abc', words, shares):
                vcode = pcode + letter
                vdesc = p['title'] + ', ' + word
                prod_rows.append([sn, vcode, 0, psn, FALSE, vdesc, p['unit'], FALSE, None, None])
                pw_rows.append((sn, vcode, WEIGHT_DATE, weight * share, share))
                start = p['price'] * level * VARIETY_PRICE.get(word, 1.0) * rng.uniform(0.93, 1.07)
                vinfo[(sn, vcode)] = (vdesc, p['kind'], round_price(start))
                vcodes.append(vcode)
            assert sum(shares) == 1.0
            basket.append((pcode, vcodes))
        baskets[sn] = basket
        adj = total if status == 5 else 0.0
        estw_rows.append((sn, WEIGHT_DATE, total, adj))

    # one whole product of a compiled outlet is inactive
    excl_sn, excl_code = 6, baskets[6][2][0]
    for row in prod_rows:
        if row[0] == excl_sn and row[1].startswith(excl_code):
            row[7] = TRUE
    prod_notes = {(12, baskets[12][0][0]): 'Brand changed in March 2002 to the nearest equivalent.',
                  (19, baskets[19][1][0]): 'Portion size checked with the kitchen every month.'}
    for row in prod_rows:
        row[9] = prod_notes.get((row[0], row[1]), row[9])

    # ---------------- prices
    prices = {}     # (EstSN, variety code, month) -> [value, flag, note]
    for (sn, vcode), (vdesc, kind, start) in sorted(vinfo.items()):
        same, up, down = MOVES[kind]
        v = start
        for m in MONTHS:
            if m > 1:
                r = rng.random()
                if r < same:
                    pass
                elif r < same + (1 - same) * 0.65:
                    v = round_price(v * (1 + rng.uniform(0.005, up)))
                else:
                    v = round_price(v * (1 - rng.uniform(0.005, down)))
            prices[(sn, vcode, m)] = [v, 'Actual', None]

    # Special cells: gaps, imputed prices, zero prices and price notes, all in
    # compiled outlets and active products, never two on one variety.
    active = [(sn, vc) for (sn, vc) in sorted(vinfo)
              if OUTLETS[sn - 1][4] == 5 and not (sn == excl_sn and vc.startswith(excl_code))]
    picks = rng.sample(active, 24)
    gaps = list(zip(picks[0:10], [6, 6, 7, 7, 8, 8, 2, 4, 10, 12]))
    imputed = list(zip(picks[10:16], [7, 7, 7, 8, 8, 5]))
    zeros = list(zip(picks[16:18], [3, 11]))
    notes = list(zip(picks[18:22], [8, 8, 7, 4]))
    note_texts = ['Special offer, normal price expected next month.',
                  'New packaging, same quantity.',
                  'Price confirmed with the manager.',
                  'Seasonal shortage, price up.']
    for (sn, vc), m in gaps:
        del prices[(sn, vc, m)]
    for (sn, vc), m in imputed:
        before = prices[(sn, vc, m - 1)][0]
        prices[(sn, vc, m)] = [round_price(before * 1.01), 'Imputed', None]
    for (sn, vc), m in zeros:
        prices[(sn, vc, m)] = [0.0, 'Actual', None]
    for ((sn, vc), m), text in zip(notes, note_texts):
        prices[(sn, vc, m)][2] = text

    price_rows = []
    for sn in sorted(baskets):
        for pcode, vcodes in baskets[sn]:
            for code in [pcode] + vcodes:
                for m in MONTHS:
                    stamp = '%04d-%02d-%02d %02d:%02d:00' % (YEAR, m, rng.randint(3, 26),
                                                            rng.randint(8, 17), rng.randint(0, 59))
                    if code == pcode:
                        price_rows.append((sn, code, month_date(m), 0.0, 'Actual', None, stamp))
                    elif (sn, code, m) in prices:
                        v, flag, note = prices[(sn, code, m)]
                        price_rows.append((sn, code, month_date(m), v, flag, note, stamp))

    # ---------------- item weights: every level-6 item of a basket, in every area, numbered
    # in the order a sheet stores them (area after area)
    items = sorted({pc[:10] for b in baskets.values() for pc, _ in b})
    per_div = {}
    for it in items:
        per_div[it[:5]] = per_div.get(it[:5], 0) + 1
    area_level = {'AR01': 1.1, 'AR02': 1.0, 'AR03': 0.8}
    iw_rows = []
    for _, area, _ in AREAS:
        for it in items:
            base = DIVISION_WEIGHT[it[:5]] / per_div[it[:5]]
            w = round(base * area_level[area] * rng.uniform(0.8, 1.2), 2)
            iw_rows.append((it, by_ocode[it][3], 6, area, w, WEIGHT_DATE, len(iw_rows) + 1))

    # ---------------- variety codes under a few product codes
    vc_rows = []
    chosen = []
    for sn in (1, 11, 2):
        for pcode, vcodes in baskets[sn]:
            if pcode not in [c for _, c, _ in chosen]:
                chosen.append((sn, pcode, vcodes))
                break
    for sn, pcode, vcodes in chosen:
        for vc in vcodes:
            vc_rows.append((vc, pcode, vinfo[(sn, vc)][0], TRUE))

    # ---------------- example.sql
    ex = []
    ex += inserts('tblArea', ['id', 'areacode', 'areadesc'], AREAS)
    ex += inserts('tblEst',
                  ['estsn', 'estid', 'estname', 'estsiccode', 'estsicdesc', 'firstname', 'lastname',
                   'addr1', 'addr2', 'addr3', 'dist', 'prov', 'zipcode', 'phone', 'cellphone', 'fax',
                   'email', 'wno', 'samplegroup', 'eststatus', 'country', 'updated', '"user"',
                   '"user_machine"', 'geographiccode', 'estnote'], est_rows)
    ex += inserts('tblEstWeight', ['estsn', '"date"', 'estweight', 'estadjweight'], estw_rows)
    ex += inserts('tblProd',
                  ['estsn', '"code"', 'prodsn', '"group"', 'isprod', '"desc"', '"unit"',
                   'excl_imputation', 'last_updated', 'prodnote'], [tuple(r) for r in prod_rows])
    ex += inserts('tblProdWeight', ['estsn', '"code"', '"date"', 'weight', 'share'], pw_rows)
    ex += inserts('tblPrice',
                  ['estsn', '"code"', '"date"', 'value1', 'value1_flag', 'value2_flag', 'updated'],
                  price_rows)
    ex += inserts('tblItemWeight', ['itemcode', 'itemdesc', 'itemlevel', 'area', 'weight', 'weightdate',
                                    'itemseq'], iw_rows)
    ex += inserts('tblCountryVCode', ['vcode', 'vparent', 'vdesc', 'isactive'], vc_rows)
    path = write_sql('example.sql', [
        'Example register of the VAD database: areas, outlets, baskets, weights at 2000-01-01,',
        'prices of 2002 and item weights. Load reference.sql first.',
        'Generated by data/seed/generate.py - edit that file, not this one.',
    ], ex)

    # ---------------- summary for whoever writes tests against this data
    def vdesc(sn, vc):
        return 'O-%04d %s' % (sn, vc)
    out = sys.stdout
    print('reference: %d classification rows, %d countries, %d ISIC, %d CPA, %d CPC'
          % (len(icp), len(COUNTRIES), len(ISIC), len(CPA), len(CPC)), file=out)
    nprod = sum(1 for r in prod_rows if r[4] is TRUE)
    print('example: %d outlets, %d products, %d varieties, %d price rows, %d item weights, '
          '%d variety codes, %d bytes' % (len(est_rows), nprod, len(prod_rows) - nprod,
                                          len(price_rows), len(iw_rows), len(vc_rows),
                                          os.path.getsize(path)), file=out)
    print('inactive product: EstSN %d code %s' % (excl_sn, excl_code), file=out)
    print('gaps:    ' + ', '.join('%s %02d' % (vdesc(sn, vc), m) for (sn, vc), m in gaps), file=out)
    print('imputed: ' + ', '.join('%s %02d' % (vdesc(sn, vc), m) for (sn, vc), m in imputed), file=out)
    print('zeros:   ' + ', '.join('%s %02d' % (vdesc(sn, vc), m) for (sn, vc), m in zeros), file=out)
    print('notes:   ' + ', '.join('%s %02d' % (vdesc(sn, vc), m) for (sn, vc), m in notes), file=out)


if __name__ == '__main__':
    main()
