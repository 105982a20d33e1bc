// Reads DXF files with two independent parsers, dxf-parser and dxf, as a
// web application would: the bytes decoded by the code page the file
// declares, \U+XXXX escapes decoded in the strings. Prints one JSON line
// per file: for each parser, the kinds of the entities outside blocks, the
// layer and block names and the texts (TEXT, and the ATTRIB values of
// inserts).
//   node read_dxf.mjs FILE.dxf...
import fs from 'fs';
import DxfParser from 'dxf-parser';
import { parseString } from 'dxf';

const ENCODINGS = { ANSI_1252: 'windows-1252' };

function decodeEscapes(text) {
  return typeof text === 'string'
    ? text.replace(/\\U\+([0-9A-Fa-f]{4,6})/g, (_, hex) => String.fromCodePoint(parseInt(hex, 16)))
    : text;
}

function count(kinds) {
  const counts = {};
  for (const kind of kinds) counts[kind] = (counts[kind] || 0) + 1;
  return counts;
}

function withDxfParser(text) {
  const parsed = new DxfParser().parseSync(text);
  const entities = parsed.entities || [];
  const texts = [];
  for (const e of entities) if (e.type === 'TEXT') texts.push(decodeEscapes(e.text));
  return {
    kinds: count(entities.map((e) => e.type)),
    layers: Object.keys(parsed.tables?.layer?.layers || {}).map(decodeEscapes),
    blocks: Object.keys(parsed.blocks || {}).map(decodeEscapes),
    texts,
  };
}

function withDxf(text) {
  const parsed = parseString(text);
  const entities = parsed.entities || [];
  const texts = [];
  for (const e of entities) if (e.type === 'TEXT') texts.push(decodeEscapes(e.string));
  return {
    kinds: count(entities.map((e) => e.type)),
    layers: Object.keys(parsed.tables?.layers || {}).map(decodeEscapes),
    blocks: (parsed.blocks || []).map((b) => decodeEscapes(b.name)),
    texts,
  };
}

for (const file of process.argv.slice(2)) {
  const bytes = fs.readFileSync(file);
  const declared = /\$DWGCODEPAGE\r?\n *3\r?\n([^\r\n]*)/.exec(bytes.toString('latin1'));
  const encoding = ENCODINGS[declared ? declared[1] : 'ANSI_1252'] || 'windows-1252';
  const text = new TextDecoder(encoding).decode(bytes);
  const result = { file };
  for (const [name, read] of [['dxf-parser', withDxfParser], ['dxf', withDxf]]) {
    try {
      result[name] = read(text);
    } catch (error) {
      result[name] = { error: String(error) };
    }
  }
  console.log(JSON.stringify(result));
}
