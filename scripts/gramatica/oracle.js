'use strict';
// Every statement the program can send, judged by an Oracle (PL/SQL) grammar that owes
// nothing to the program: the statements of the plans (`manutencao --plano`) and of the run
// journals, each parsed as one statement of a script.

const fs = require('fs');
const path = require('path');
const { antlr4tsSQL, SQLDialect, PredictionMode } = require('antlr4ts-sql');

// First words of a statement. In a plan every other line is a condition, a heading or an
// action in Portuguese, none of which starts with one of these.
const INICIO_COMANDO =
    /^(select|insert|update|delete|merge|alter|create|drop|rename|truncate|comment|grant|revoke|call|lock|commit|rollback|with|begin|declare)\b/i;

// A line of a plan: its indentation, then, for what is done for each row read, "para cada
// …: " before the statement.
const LINHA_PLANO = /^\s*(?:para cada [^:]*: )?(.*)$/;

// Statements of a plan's text. A value the run would read shows in angle brackets; outside
// quotes it stands where a number goes, and 0 takes its place.
function comandosDoPlano(texto) {
    const comandos = [];
    for (const linha of texto.split(/\r?\n/)) {
        const resto = LINHA_PLANO.exec(linha)[1].trim();
        if (INICIO_COMANDO.test(resto))
            comandos.push(trocaValoresLidos(resto));
    }
    return comandos;
}

function trocaValoresLidos(comando) {
    let saida = '';
    let emTexto = false;
    for (let i = 0; i < comando.length; ++i) {
        const c = comando[i];
        if (c === "'")
            emTexto = !emTexto;
        if (!emTexto && c === '<') {
            const fim = comando.indexOf('>', i);
            if (fim > i && /^<[A-Za-z_][\w ]*>$/.test(comando.slice(i, fim + 1))) {
                saida += '0';
                i = fim;
                continue;
            }
        }
        saida += c;
    }
    return saida;
}

// Statements of a run journal: the lines "comando: …" (as the program wrote them; the
// stand-in's own text, "servidor recebe: …", is not Oracle's). A journal writes a line
// break as \n, a tab as \t and a backslash as \\.
const LINHA_COMANDO =
    /^(?:\d{4}-\d\d-\d\d )?\d\d:\d\d:\d\d\.\d{3} (?:\[.*?, passo -?\d+\] )?comando: (.*)$/;

function comandosDoDiario(texto) {
    const comandos = [];
    for (const linha of texto.replace(/\0+$/, '').split('\r\n')) {
        const m = LINHA_COMANDO.exec(linha);
        if (m)
            comandos.push(m[1].replace(/\\(.)/g, (_, c) => ({ n: '\n', r: '\r', t: '\t' })[c] ?? c));
    }
    return comandos;
}

// The allow-list: statements the grammar refuses and Oracle takes. Each entry is a reason
// (its comment lines, "# …") followed by what it allows:
//   nome WORD        WORD is a name of the schema the grammar takes for a keyword: a statement
//                    is parsed again with it in double quotes (as Oracle reads it the same).
//   comando REGEX    a whole statement matching REGEX is taken as it is.
// An entry without a reason is refused, and so is one that nothing sent needed.
function lePermitidos(texto) {
    const nomes = [];
    const comandos = [];
    let motivo = [];
    texto.split(/\r?\n/).forEach((linha, i) => {
        if (/^\s*$/.test(linha)) {
            motivo = [];
            return;
        }
        if (linha.startsWith('#')) {
            motivo.push(linha.replace(/^#\s?/, ''));
            return;
        }
        const m = /^(nome|comando)\s+(.+?)\s*$/.exec(linha);
        if (!m)
            throw new Error(`allow-list line ${i + 1}: neither "nome WORD" nor "comando REGEX"`);
        if (motivo.length === 0)
            throw new Error(`allow-list line ${i + 1}: no reason given`);
        const entrada = { texto: linha, usada: false };
        if (m[1] === 'nome') {
            if (!/^[A-Za-z][\w$#]*$/.test(m[2]))
                throw new Error(`allow-list line ${i + 1}: "${m[2]}" is not a name`);
            nomes.push({ ...entrada, nome: m[2].toUpperCase() });
        } else {
            comandos.push({ ...entrada, regex: new RegExp(`^(?:${m[2]})$`, 's') });
        }
    });
    return { nomes, comandos };
}

// The first fault the grammar finds in one statement (followed by ";", as the grammar wants
// it), or null when it takes it as exactly one SQL statement.
const gramatica = new antlr4tsSQL(SQLDialect.PLSQL);

function faltaGramatica(comando) {
    const texto = `${comando};`;
    const erros = [];
    // The grammar's message lists every token it expected: the place and the words there say
    // more.
    const ouvinte = {
        syntaxError: (_r, _s, linha, coluna) => {
            const ali = texto.split('\n')[linha - 1].slice(coluna, coluna + 30);
            erros.push(`at ${linha}:${coluna + 1}, "${ali}"`);
        },
    };
    const tokens = gramatica.getTokens(texto, [ouvinte]);
    const parser = gramatica.getParser(tokens, [ouvinte]);
    // The quick prediction first; the full one only where the quick one finds a fault.
    parser.interpreter.setPredictionMode(PredictionMode.SLL);
    let arvore = parser.sql_script();
    if (erros.length > 0) {
        erros.length = 0;
        tokens.seek(0);
        parser.reset();
        parser.interpreter.setPredictionMode(PredictionMode.LL);
        arvore = parser.sql_script();
    }
    if (erros.length > 0)
        return erros[0];
    // SQL*Plus commands (SET, PROMPT…) are the grammar's too, but never a statement.
    const unidades = arvore.unit_statement().length;
    if (unidades !== 1 || arvore.sql_plus_command().length > 0)
        return `not one SQL statement (${unidades})`;
    return null;
}

// The statement with every allowed name in double quotes, where it is neither in a quoted
// text nor already quoted.
function comNomesEntreAspas(comando, nomes) {
    const mudou = [];
    const saida = comando.replace(/'(?:[^']|'')*'|"[^"]*"|[A-Za-z][\w$#]*/g, palavra => {
        const entrada = nomes.find(n => n.nome === palavra.toUpperCase());
        if (!entrada)
            return palavra;
        mudou.push(entrada);
        return `"${entrada.nome}"`;
    });
    return { saida, mudou };
}

// Judges the statements: those the grammar refuses and the allow-list does not take.
function julga(comandos, permitidos) {
    const recusados = [];
    for (const comando of new Set(comandos)) {
        const falta = faltaGramatica(comando);
        if (falta === null)
            continue;
        const porComando = permitidos.comandos.find(e => e.regex.test(comando));
        if (porComando) {
            porComando.usada = true;
            continue;
        }
        const { saida, mudou } = comNomesEntreAspas(comando, permitidos.nomes);
        if (mudou.length > 0 && faltaGramatica(saida) === null) {
            mudou.forEach(e => (e.usada = true));
            continue;
        }
        recusados.push({ comando, falta });
    }
    return recusados;
}

function arquivos(pasta) {
    return fs.existsSync(pasta) ? fs.readdirSync(pasta).map(n => path.join(pasta, n)) : [];
}

module.exports = { comandosDoPlano, comandosDoDiario, lePermitidos, faltaGramatica, julga };

// node oracle.js ALLOW-LIST PLANS-FOLDER JOURNALS-FOLDER
if (require.main === module) {
    const [listaArq, pastaPlanos, pastaDiarios] = process.argv.slice(2);
    if (!pastaDiarios) {
        console.error('usage: node oracle.js ALLOW-LIST PLANS-FOLDER JOURNALS-FOLDER');
        process.exit(2);
    }
    const permitidos = lePermitidos(fs.readFileSync(listaArq, 'utf8'));
    const planos = arquivos(pastaPlanos);
    const diarios = arquivos(pastaDiarios);
    const comandos = [
        ...planos.flatMap(a => comandosDoPlano(fs.readFileSync(a, 'utf8'))),
        ...diarios.flatMap(a => comandosDoDiario(fs.readFileSync(a, 'utf8'))),
    ];
    const inicio = Date.now();
    const recusados = julga(comandos, permitidos);
    const distintos = new Set(comandos).size;
    console.log(`${distintos} distinct statements (${comandos.length} in ${planos.length} plans and `
        + `${diarios.length} journals) parsed in ${((Date.now() - inicio) / 1000).toFixed(1)} s`);
    let falhou = false;
    if (planos.length === 0 || diarios.length === 0) {
        console.error(`no ${planos.length === 0 ? 'plans' : 'journals'} to read`);
        falhou = true;
    }
    for (const { comando, falta } of recusados) {
        console.error(`refused by the Oracle grammar (${falta}): ${comando}`);
        falhou = true;
    }
    for (const e of [...permitidos.nomes, ...permitidos.comandos].filter(e => !e.usada)) {
        console.error(`allow-list entry no statement needs: ${e.texto}`);
        falhou = true;
    }
    process.exit(falhou ? 1 : 0);
}
