// Loads karvel-export's records (-f records) into DuckDB at its default
// settings, as a user would, and prints what the checks compare: the
// entities of each drawing's entity section by kind, and each drawing's
// lines that say whether it is complete.
//   node load_records.mjs RECORDS.jsonl
import { DuckDBInstance } from "@duckdb/node-api";

const [path] = process.argv.slice(2);
const instance = await DuckDBInstance.create(":memory:");
const db = await instance.connect();
const rows = async (sql) => (await db.runAndReadAll(sql)).getRowObjectsJson();
await db.run(`CREATE TABLE records AS SELECT * FROM read_json('${path.replace(/'/g, "''")}')`);
const kinds = await rows(
  "SELECT file, type, count(*) AS n FROM records WHERE record = 'entity' AND block IS NULL GROUP BY ALL");
// DuckDB takes its columns from the first lines it reads: an error met
// only past them has no column.
const columns = (await rows("DESCRIBE records")).map((c) => c.column_name);
const error = columns.includes("error") ? "error" : "NULL AS error";
const drawings = await rows(
  `SELECT file, record, complete, ${error} FROM records WHERE record IN ('drawing', 'status') ORDER BY ALL`);
console.log(JSON.stringify({ kinds, drawings }));
