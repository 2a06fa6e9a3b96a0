'use strict';
// The checker of statements against the Oracle grammar, checked: it must refuse what Oracle
// refuses, find every statement of a plan and of a journal, and allow only what its list says.

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { comandosDoPlano, comandosDoDiario, lePermitidos, faltaGramatica, julga } = require('./oracle.js');

test('the grammar takes the forms the program sends', () => {
    for (const comando of [
        'create table CLB (COD NUMBER (5) not null, NOM VARCHAR2(30))',
        'alter table CXA add constraint CXA_PK  primary key (COD)',
        'alter table CXA modify PSO NUMBER (10,2)',
        'alter table CXA rename column NOM to DSC',
        'rename EMB to TMP',
        'drop table CLB purge',
        'create sequence SEQ_EMB increment by 1 start with 1 nocache order',
        "delete from USU_ACE where USU_IDT = (select IDT from USU where IDT = USU_ACE.USU_IDT and ADM = 'Sim')",
        "select * from ROM where ENT_DTA between '01/01/01' and '31/12/30' order by ENT_DTA, NUM",
        "update EMB set DSC = 'Caixa\nlinha' where NUM = 57",
    ])
        assert.strictEqual(faltaGramatica(comando), null, comando);
});

test('the grammar refuses what Oracle refuses', () => {
    for (const comando of [
        'select from where',
        'select 1',
        'select * from T limit 1',
        'alter table T alter column A type integer',
        'alter table T add column A int',
        'create table if not exists T (A int)',
        'select A::text from T',
        'insert into T (A) values (1) on conflict do nothing',
        // One statement at a time, and never a command of SQL*Plus.
        'select 1 from DUAL; select 2 from DUAL',
        'set serveroutput on',
    ])
        assert.notStrictEqual(faltaGramatica(comando), null, comando);
});

test('a plan yields its statements, without its conditions and actions', () => {
    const plano = [
        'Release: todas',
        '',
        '05 - CRIA TABELA (máximo 100)',
        '  passo 50:',
        '    se existe a tabela CLB:',
        '        drop table CLB purge',
        '    senão:',
        '         create sequence SEQ_EMB increment by 1 start with 1 nocache order ',
        '        mostra a mensagem: SEQUÊNCIA\\r\\n\\r\\nCrie primeiro a tabela "EMB"!',
        '        interrompido: a fase termina com erro',
        '    para cada linha lida: update EMB set DSC = \'<DSC com "embalagem" trocado por "Caixa">\' where NUM = 57',
        '        para cada administrador lido: insert into USU_ACE (FIL_COD, USU_IDT) values (<FIL_COD>, \'<IDT>\')',
        '        select sum(QDE) as QDE from   ROM_BXA where  ROM_NUM = <NUM>',
        '    exclui o arquivo C:\\Quelvani\\Rel\\APAGA.TXT',
    ].join('\n');
    assert.deepStrictEqual(comandosDoPlano(plano), [
        'drop table CLB purge',
        'create sequence SEQ_EMB increment by 1 start with 1 nocache order',
        'update EMB set DSC = \'<DSC com "embalagem" trocado por "Caixa">\' where NUM = 57',
        "insert into USU_ACE (FIL_COD, USU_IDT) values (0, '<IDT>')",
        'select sum(QDE) as QDE from   ROM_BXA where  ROM_NUM = 0',
    ]);
});

test('a journal yields the statements as the program wrote them', () => {
    const diario = [
        'Programa: manutencao 1.0',
        '2026-12-13 10:00:00.000 início da fase 05 - CRIA TABELA (máximo 100)',
        "10:00:00.001 [05 - CRIA TABELA, passo 50] comando: update T set A = 'x\\ny\\\\n' where B = 1",
        "10:00:00.001 [05 - CRIA TABELA, passo 50] servidor recebe: update T set A = E'x' where B = 1",
        '10:00:00.002 [05 - CRIA TABELA, passo 50] executado em 1 ms, 1 linhas afetadas',
        '2026-12-14 00:00:00.003 comando: select 1 from DUAL',
        '',
    ].join('\r\n') + '\0\0\0';
    assert.deepStrictEqual(comandosDoDiario(diario), ["update T set A = 'x\ny\\n' where B = 1", 'select 1 from DUAL']);
});

test('the allow-list takes only what its entries say, each with its reason', () => {
    const permitidos = lePermitidos([
        '# SEQ is a column the grammar takes for a keyword.',
        'nome SEQ',
        '',
        '# A statement the grammar does not know.',
        'comando alter session set \\w+ = \\d+',
    ].join('\n'));
    const recusados = julga([
        'select SEQ from ETQ_PSO',
        'select SEQ from ETQ_PSO limit 1',
        'alter session set DDL_LOCK_TIMEOUT = 60',
        "alter session set DDL_LOCK_TIMEOUT = 'x' ",
    ], permitidos);
    assert.deepStrictEqual(recusados.map(r => r.comando),
        ['select SEQ from ETQ_PSO limit 1', "alter session set DDL_LOCK_TIMEOUT = 'x' "]);
    assert.ok(permitidos.nomes.every(e => e.usada) && permitidos.comandos.every(e => e.usada));

    assert.throws(() => lePermitidos('nome SEQ'), /no reason/);
    assert.throws(() => lePermitidos('# why\nseq'), /neither/);
});

test('the check fails on a statement Oracle would refuse, and on an entry nothing needs', () => {
    const pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'gramatica-'));
    const planos = path.join(pasta, 'planos');
    const diarios = path.join(pasta, 'diarios');
    fs.mkdirSync(planos);
    fs.mkdirSync(diarios);
    fs.writeFileSync(path.join(planos, 'p.txt'), '  passo 1:\n    drop table CLB purge\n');
    const lista = path.join(pasta, 'permitidos.txt');
    const verifica = () => {
        try {
            execFileSync(process.execPath, [path.join(__dirname, 'oracle.js'), lista, planos, diarios],
                { stdio: 'pipe', encoding: 'utf8' });
            return { codigo: 0, erro: '' };
        } catch (e) {
            return { codigo: e.status, erro: e.stderr };
        }
    };
    const diario = comando => `10:00:00.000 [01 - X, passo 1] comando: ${comando}\r\n`;
    try {
        fs.writeFileSync(lista, '');
        fs.writeFileSync(path.join(diarios, 'Diario 1.txt'), diario('select NUM from EMB'));
        assert.deepStrictEqual(verifica(), { codigo: 0, erro: '' });

        fs.writeFileSync(path.join(diarios, 'Diario 2.txt'), diario('select NUM from EMB limit 1'));
        const recusa = verifica();
        assert.strictEqual(recusa.codigo, 1);
        assert.match(recusa.erro, /refused by the Oracle grammar \(at 1:27, "1;"\): select NUM from EMB limit 1/);

        fs.rmSync(path.join(diarios, 'Diario 2.txt'));
        fs.writeFileSync(lista, '# never needed\nnome SEQ\n');
        const sobra = verifica();
        assert.strictEqual(sobra.codigo, 1);
        assert.match(sobra.erro, /allow-list entry no statement needs: nome SEQ/);

        fs.rmSync(path.join(diarios, 'Diario 1.txt'));
        fs.writeFileSync(lista, '');
        assert.match(verifica().erro, /no journals to read/);
    } finally {
        fs.rmSync(pasta, { recursive: true, force: true });
    }
});
