-- 5 stock branches and 10 active administrators (plus a blocked one and the other users).
update FIL set CTL_EST = 'Sim';
insert into FIL (COD, NME, SGL, CTL_EST) values
    (4, 'Pomarella Filial Fraiburgo', 'PMF', 'Sim'),
    (5, 'Pomarella Filial Urupema', 'PMU', 'Sim');
insert into USU (IDT, NME, ADM, BLQ)
    select 'ADM' || i, 'Administrador ' || i, 'Sim', 'Não' from generate_series(1, 8) as g(i);
