-- 20,000 packing lists, each with two issues and one order-item issue; one in 50 short.
delete from ROM; delete from ROM_BXA; delete from PDT_PED_ITE_BXA;
insert into ROM (NUM, ENT_DTA, QDE, PSO_LIQ, PSO_BRU, ENT_QDE, ENT_PSO_LIQ, ENT_PSO_BRU)
    select 100000 + i, date '2024-01-01' + (i % 900), 40 - (case when i % 50 = 0 then 1 else 0 end),
           800.250, 840.125, 100, 2000.500, 2100.250
    from generate_series(1, 20000) as g(i);
insert into ROM_BXA (ROM_NUM, SEQ, QDE, PSO_LIQ, PSO_BRU)
    select 100000 + i, s, 25, 500.000, 525.000 from generate_series(1, 20000) as g(i), generate_series(1, 2) as s;
insert into PDT_PED_ITE_BXA (NUM, SEQ, QDE, PSO_LIQ, PSO_BRU)
    select 100000 + i, 1, 10, 200.250, 210.125 from generate_series(1, 20000) as g(i);
analyze ROM; analyze ROM_BXA; analyze PDT_PED_ITE_BXA;
