// The bench database: a shop that has used the program for three years, made from the
// program's own template database on the private test server (scripts/testdb). At full
// size (100): 300 sales a day for 1,095 days with four items each, three receivables for
// every four sales, 30,000 payables, about 135 cash entries a day in daily cycles, 20,000
// products, 30,000 customers and 6,000 archived notes. A smaller size is the same shop
// after fewer days (10: the first 110 days, with a tenth of the products and customers),
// so a screen showing a fixed period shows the same rows at both sizes.
//
//   vorlen_bench_gera_loja [tamanho=10] [semente=1] [banco=vbench_loja_<tamanho>]
//
// Every table is filled by a few set-based statements over the server's number sequences;
// a value "drawn" for a row is a hash of the seed, the row and the column, so the same seed
// gives the same database. The database is replaced when it exists and kept afterwards.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/CriaBanco.h"
#include "app/ListaTabelas.h"
#include "bench/loja_bench.h"
#include "platform/testing/testing.h"
#include "platform/testing/caminhos.h"

namespace {

// Fills a new database in a fixed order of SQL statements, with the row values computed on the
// server. main recreates the database from the template, sets the seed and calls gera, while
// sorteio and elt only build pieces of SQL text. The seed and the date range are session variables
// (@semente, @inicio, @fim), so everything has to run on the one connection after they are set.
// Later steps read earlier ones: sale items join sales and products, the totals sum the items, and
// the receivables copy the totals.
double segundos(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A number from 0 to m - 1 drawn for the row `linha` and the column `coluna`.
std::string sorteio(const std::string& linha, const std::string& coluna, long m) {
  // For seed 1, row 7 and column vc the server hashes '1/vc/7'. The column text is just a key:
  // repeating it for the same row and range gives the same value again, which the statements below
  // use to keep related columns in step, while a new key gives a separate draw. `linha` is pasted
  // in as an SQL expression, m must be above zero, and an unset @semente would make the result
  // NULL.
  return "(CRC32(CONCAT(@semente, '/" + coluna + "/', " + linha + ")) % " + std::to_string(m) + ")";
}

// Fields with a default stay the same at each size, so a single day looks alike in a small and a
// large shop; the others are set by tamanho.
struct Tamanho {
  long dias, produtos, clientes, vendedores = 12, fornecedores = 200;
  long vendasDia = 300, itensVenda = 4, pagar, caixaDia = 135, notas;
};

// Multiplies before dividing and drops the fraction: 10 gives 1095 x 10 / 100 = 109 days and 2,000
// products. Even at 1 each scaled field stays above zero (10 days, 60 notes), which matters
// because several are used as divisors or as ranges for sorteio.
Tamanho tamanho(int pct) {
  Tamanho t{};
  t.dias = 1095L * pct / 100;
  t.produtos = 20000L * pct / 100;
  t.clientes = 30000L * pct / 100;
  t.pagar = 30000L * pct / 100;
  t.notas = 6000L * pct / 100;
  return t;
}

// These lists are pasted into ELT as its arguments, so each entry carries its own SQL quotes. The
// range given to sorteio has to equal the list's length, 20 here: a larger one would yield NULL
// names, a smaller one would leave the last entries unused.
const char* kNomes = "'JOSE','MARIA','ANTONIO','ANA','FRANCISCO','FRANCISCA','CARLOS','ADRIANA','PAULO','JULIANA',"
                     "'PEDRO','MARCIA','LUCAS','FERNANDA','LUIZ','PATRICIA','MARCOS','ALINE','GABRIEL','SANDRA'";
const char* kSobrenomes = "'SILVA','SANTOS','OLIVEIRA','SOUZA','RODRIGUES','FERREIRA','ALVES','PEREIRA','LIMA','GOMES',"
                          "'COSTA','RIBEIRO','MARTINS','CARVALHO','ALMEIDA','LOPES','SOARES','FERNANDES','VIEIRA',"
                          "'BARBOSA'";
// Ten entries, matching the range of 10 drawn for suppliers and customers.
const char* kCidades = "'SAO PAULO','CAMPINAS','SANTOS','SOROCABA','RIBEIRAO PRETO','BAURU','MARILIA','FRANCA',"
                       "'LIMEIRA','PIRACICABA'";
// Twenty entries, drawn with a range of 20 for the product names.
const char* kItens = "'PNEU','OLEO','FILTRO','PASTILHA','LAMPADA','CORREIA','VELA','BATERIA','AMORTECEDOR','DISCO',"
                     "'PALHETA','ROLAMENTO','JUNTA','BOMBA','SENSOR','CABO','RETENTOR','MANGUEIRA','TERMINAL','BUCHA'";
// Ten entries, used both for product names and for supplier names.
const char* kMarcas = "'ATLAS','BRAVO','CRUZEIRO','DELTA','ESTRELA','FORTE','GUARANI','HORIZONTE','IPE','JATOBA'";

// ELT counts from 1 while sorteio starts at 0, hence the 1 added: a draw of 3 from kNomes picks
// the fourth name, 'ANA'.
std::string elt(const std::string& n, const char* lista) { return "ELT(1 + " + n + ", " + lista + ")"; }

// Runs the steps in dependency order on the connection where main has set @semente. Keys are
// mostly written explicitly from 1 upwards, so that a later step can reach an existing row by
// arithmetic or by a draw without looking it up. At size 10 that is 109 x 300 = 32,700 sales and
// 130,800 sale items.
void gera(db::Connection& c, const Tamanho& t, const std::string& fim) {
  const std::string vendas = std::to_string(t.dias * t.vendasDia), itens = std::to_string(t.dias * t.vendasDia * t.itensVenda);
  // Both ends of the period count, so 109 days go back 108 from `fim`. Each size ends on the same
  // day and a smaller one starts later. The date is written out twice so that @inicio does not
  // rely on @fim being assigned earlier in the same SET.
  c.execute("SET @fim = DATE('" + fim + "'), @inicio = DATE_SUB(DATE('" + fim + "'), INTERVAL " +
            std::to_string(t.dias - 1) + " DAY)");
  // Runs one statement and prints how long it took. A failing statement throws past the print, so
  // the last line shown is the last step that finished.
  const auto passo = [&](const char* nome, const std::string& sql) {
    const auto t0 = std::chrono::steady_clock::now();
    c.execute(sql);
    std::printf("  %-28s %7.1f s\n", nome, segundos(std::chrono::steady_clock::now() - t0));
    // Flushed so that progress shows as it happens even when the output goes to a pipe or a file.
    std::fflush(stdout);
  };
  // There is no WHERE: the company row is expected to come with the template, and this step adds
  // none.
  passo("empresa", "UPDATE tempresa SET Empresa = 'AUTO PECAS BANCADA', EmpresaRazaoSocial = 'AUTO PECAS BANCADA LTDA', "
                   "CNPJ = '11222333000181', IE = '110042490114', Cep = '17500-000', Rua = 'RUA DAS OFICINAS', Numero = "
                   "'100', Bairro = 'CENTRO', Cidade = 'MARILIA', Estado = 'SP', CodigoMunicipio = '3529005', Email = "
                   "'contato@autopecasbancada.com.br', Telefone = '1434330000'");
  // The column of the server's seq_1_to_N sequence tables. Statements that join tables pass a
  // qualified name such as s.seq to sorteio instead.
  const std::string n = "seq";
  // Keys run from 1 to t.vendedores, the same range the sales draw their seller from.
  passo("vendedores", "INSERT INTO tvend (Controle, Nome) SELECT seq, CONCAT('VENDEDOR ', " + elt(sorteio(n, "vn", 20), kNomes) +
                          ", ' ', seq) FROM seq_1_to_" + std::to_string(t.vendedores));
  passo("fornecedores", "INSERT INTO tforn (Controle, Nome, CpfCnpj, Cidade) SELECT seq, CONCAT('DISTRIBUIDORA ', " +
                            elt(sorteio(n, "fn", 10), kMarcas) + ", ' ', seq), LPAD(seq, 14, '0'), " +
                            elt(sorteio(n, "fc", 10), kCidades) + " FROM seq_1_to_" + std::to_string(t.fornecedores));
  // The multiplied key gives each customer a different 11-digit number: customer 1 gets
  // 00000007919, and 30,000 x 7919 has only nine digits, so LPAD cuts nothing off. The two
  // surnames use separate keys and so vary independently.
  passo("clientes", "INSERT INTO tcli (Controle, Nome, NomeFantasia, CpfCnpj, Cidade, Ativo, Email) SELECT seq, CONCAT(" +
                        elt(sorteio(n, "cn", 20), kNomes) + ", ' ', " + elt(sorteio(n, "cs", 20), kSobrenomes) + ", ' ', " +
                        elt(sorteio(n, "ct", 20), kSobrenomes) + "), NULL, LPAD(seq * 7919, 11, '0'), " +
                        elt(sorteio(n, "cc", 10), kCidades) + ", 'S', CONCAT('cliente', seq, '@exemplo.com.br') FROM seq_1_to_" +
                        std::to_string(t.clientes));
  // The key pc appears twice so that cost and price come from one draw: a draw of 50 gives cost 60
  // and price 60 x 1.4 = 84, in line with the profit of 40. One product in about twenty is on
  // promotion.
  passo("produtos", "INSERT INTO tproduto (Controle, Produto, CodigoBarras, Unidade, Grupo, Marca, Custo, Lucro, Venda, Qtd, "
                    "Promo) SELECT seq, CONCAT(" + elt(sorteio(n, "pn", 20), kItens) + ", ' ', " + elt(sorteio(n, "pm", 10), kMarcas) +
                        ", ' ', seq), CONCAT('789', LPAD(seq, 10, '0')), 'UN', 1 + " + sorteio(n, "pg", 40) + ", 1 + " +
                        sorteio(n, "pk", 10) + ", 10 + " + sorteio(n, "pc", 200) + ", 40, (10 + " + sorteio(n, "pc", 200) +
                        ") * 1.4, 100, IF(" + sorteio(n, "pp", 20) + " = 0, 'S', 'N') FROM seq_1_to_" + std::to_string(t.produtos));
  // Sale `seq` is of day (seq - 1) div 300, numbered in order; the last day's last sales
  // have no payment informed yet.
  const std::string dia = "((seq - 1) DIV " + std::to_string(t.vendasDia) + ")";
  // Sales are two minutes apart from 08:00 (28800 seconds), so the 300th of a day falls at 17:58.
  // Total, Valor and the cost columns start at zero and are filled once the items exist. The key
  // vf is drawn twice with the same range, so the fiscal document and its number are either both
  // set or both NULL. Numbers are padded to six digits, enough for the 328,500 sales of the full
  // size.
  passo("vendas", "INSERT INTO tvenda (Controle, Documento, Numero, Cliente, Data, Hora, Total, Valor, Desconto, Vendedor, "
                  "Finalizada, Pgt, CustoReal, VlrMargem, Margem, Placa, Veiculo, DocFiscal, NumFiscal) SELECT seq, 'NC', "
                  "LPAD(seq, 6, '0'), 1 + " + sorteio(n, "vc", t.clientes) + ", DATE_ADD(@inicio, INTERVAL " + dia +
                      " DAY), SEC_TO_TIME(28800 + ((seq - 1) % " + std::to_string(t.vendasDia) + ") * 120), 0, 0, IF(" +
                      sorteio(n, "vd", 10) + " = 0, 5, 0), 1 + " + sorteio(n, "vv", t.vendedores) +
                      ", 'SIM', IF(seq > " + vendas + " - 3, NULL, 'T'), 0, 0, 0, IF(" + sorteio(n, "vp", 5) +
                      " = 0, CONCAT('ABC', LPAD(" + sorteio(n, "vq", 10000) + ", 4, '0')), NULL), NULL, IF(" +
                      sorteio(n, "vf", 3) + " = 0, 'NFC-E', NULL), IF(" + sorteio(n, "vf", 3) + " = 0, seq, NULL) FROM seq_1_to_" +
                      vendas);
  // Integer division ties items to sales: with four per sale, items 1 to 4 go to sale 1 and item 5
  // becomes item 1 of sale 2. The repeated key iq gives one quantity, from 1 to 3, for all the
  // amounts of a row. The margin of 28.57 is the profit as a share of the price, 0.4 / 1.4, and
  // holds because products are priced at cost x 1.4.
  passo("itens de venda", "INSERT INTO titemvenda (Controle, Documento, Numero, Data, NumMaterial, Produto, Quantidade, Custo, "
                          "Total, CustoReal, VlrMargem, Margem, Grupo, NumItem, VlrDesconto, Comissao, ComissaoPV, "
                          "VlrTaxaTipoVenda) SELECT s.seq, 'NC', v.Numero, v.Data, p.Controle, p.Produto, 1 + " +
                              sorteio("s.seq", "iq", 3) + ", p.Custo, p.Venda * (1 + " + sorteio("s.seq", "iq", 3) +
                              "), p.Custo * (1 + " + sorteio("s.seq", "iq", 3) + "), (p.Venda - p.Custo) * (1 + " +
                              sorteio("s.seq", "iq", 3) + "), 28.57, p.Grupo, 1 + (s.seq - 1) % " +
                              std::to_string(t.itensVenda) + ", 0, 0, 0, 0 FROM seq_1_to_" + itens +
                              " s JOIN tvenda v ON v.Controle = 1 + (s.seq - 1) DIV " + std::to_string(t.itensVenda) +
                              " JOIN tproduto p ON p.Controle = 1 + " + sorteio("s.seq", "ip", t.produtos));
  // Valor keeps the gross sum of the items and Total takes off the discount: items of 84 and 168
  // with a discount of 5 give 252 and 247. This has to run after the items and before the
  // receivables, which copy v.Total. Joining on Numero alone is enough because the generated sales
  // share one document type and have distinct numbers.
  passo("totais das vendas", "UPDATE tvenda v JOIN (SELECT Numero, SUM(Total) AS t, SUM(CustoReal) AS cr, SUM(VlrMargem) AS m "
                             "FROM titemvenda GROUP BY Numero) i ON i.Numero = v.Numero SET v.Total = i.t - v.Desconto, "
                             "v.Valor = i.t, v.CustoReal = i.cr, v.VlrMargem = i.m, v.Margem = 28.57");
  // Three sales in four leave receivables, due 30 days after; those already due are
  // settled but one in twenty; one in a hundred is written off.
  passo("contas a receber", "INSERT INTO tcontasr (Controle, Documento, Numero, DocOrigem, NumOrigem, Cliente, Emissao, "
                            "Vencimento, Valor, Total, NumParcela, QtdParcela, TipoConta, Historico, Quitacao, Baixada) "
                            "SELECT ROW_NUMBER() OVER (ORDER BY v.Controle), 'CR', LPAD(ROW_NUMBER() OVER (ORDER BY "
                            "v.Controle), 6, '0'), 'NC', v.Numero, v.Cliente, v.Data, DATE_ADD(v.Data, INTERVAL 30 DAY), "
                            "v.Total, v.Total, '01', '01', 1, CONCAT('VENDA ', v.Numero), IF(DATE_ADD(v.Data, INTERVAL 30 DAY) "
                            "< @fim AND " + sorteio("v.Controle", "rq", 20) +
                                " <> 0, DATE_ADD(v.Data, INTERVAL 30 DAY), NULL), IF(" + sorteio("v.Controle", "rb", 100) +
                                " = 0, DATE_ADD(v.Data, INTERVAL 60 DAY), NULL) FROM tvenda v WHERE " +
                                sorteio("v.Controle", "rr", 4) + " <> 0");
  // Multiplying before DIV spreads the payables evenly over the period: at full size the first 28
  // fall on day 0 and the 29th, 28 x 1095 DIV 30000 = 1, on the next day. Each is due 28 days
  // later and counts as settled on that date if it lies before @fim. The repeated key pv makes
  // Valor and Total equal.
  passo("contas a pagar", "INSERT INTO tcontasp (Controle, Documento, Numero, Fornecedor, Emissao, Vencimento, Quitacao, "
                          "Valor, Total, NumParcela, QtdParcela, TipoConta, Historico) SELECT seq, 'CP', LPAD(seq, 6, '0'), "
                          "1 + " + sorteio(n, "pf", t.fornecedores) + ", DATE_ADD(@inicio, INTERVAL (seq - 1) * " +
                              std::to_string(t.dias) + " DIV " + std::to_string(t.pagar) +
                              " DAY), DATE_ADD(@inicio, INTERVAL (seq - 1) * " + std::to_string(t.dias) + " DIV " +
                              std::to_string(t.pagar) + " + 28 DAY), IF(DATE_ADD(@inicio, INTERVAL (seq - 1) * " +
                              std::to_string(t.dias) + " DIV " + std::to_string(t.pagar) +
                              " + 28 DAY) < @fim, DATE_ADD(@inicio, INTERVAL (seq - 1) * " + std::to_string(t.dias) +
                              " DIV " + std::to_string(t.pagar) + " + 28 DAY), NULL), 100 + " + sorteio(n, "pv", 5000) +
                              ", 100 + " + sorteio(n, "pv", 5000) + ", '01', '01', 1, 'COMPRA DE MERCADORIA' FROM seq_1_to_" +
                              std::to_string(t.pagar));
  // One cash cycle a day, opened at 08:00 and closed at 18:00 (the last day's stays open).
  passo("ciclos do caixa", "INSERT INTO tcaixaabertfecham (Controle, UsuarioAbertura, DataAbertura, HoraAbertura, "
                           "UsuarioFechamento, DataFechamento, HoraFechamento, Status) SELECT seq, 1, DATE_ADD(@inicio, "
                           "INTERVAL seq - 1 DAY), '08:00:00', IF(seq = " + std::to_string(t.dias) + ", NULL, 1), IF(seq = " +
                               std::to_string(t.dias) + ", NULL, DATE_ADD(@inicio, INTERVAL seq - 1 DAY)), IF(seq = " +
                               std::to_string(t.dias) + ", NULL, '18:00:00'), IF(seq = " + std::to_string(t.dias) +
                               ", 'A', 'F') FROM seq_1_to_" + std::to_string(t.dias));
  // The keys are left to the server here, which is why the next step starts from the lowest key
  // found instead of assuming 1.
  passo("contas do caixa", "INSERT INTO tcaixaconta (Nome) VALUES ('DINHEIRO'), ('CARTAO'), ('PIX')");
  const std::string caixaDia = std::to_string(t.caixaDia);
  // Entries rotate over three consecutive account keys from the lowest one. They are four minutes
  // apart, so the 135th of a day falls at 16:56, before the cycle closes at 18:00. The cycle key
  // is the day number counted from 1, as the cycles step wrote it, so both must divide the days
  // alike.
  passo("lançamentos do caixa", "INSERT INTO tcaixa (Controle, Conta, Documento, Numero, DocOrigem, NumOrigem, Data, Hora, "
                                "Credito, Debito, Historico, CaixaAbertFecham) SELECT seq, (SELECT MIN(Controle) FROM "
                                "tcaixaconta) + seq % 3, 'CX', LPAD(seq, 6, '0'), 'NC', LPAD(seq, 6, '0'), DATE_ADD(@inicio, INTERVAL "
                                "(seq - 1) DIV " + caixaDia + " DAY), SEC_TO_TIME(28800 + ((seq - 1) % " + caixaDia +
                                    ") * 240), 10 + " + sorteio(n, "xc", 500) + ", 0, 'RECEBIMENTO DE VENDA', 1 + (seq - 1) DIV " +
                                    caixaDia + " FROM seq_1_to_" + std::to_string(t.dias * t.caixaDia));
  // Two purchases a day of twenty items each, for the stock movement's purchase section.
  const std::string compras = std::to_string(t.dias * 2);
  // Purchases 1 and 2 fall on the first day, 3 and 4 on the second. The 2 here goes with the 20
  // and 40 of the items step.
  passo("compras", "INSERT INTO tcompras (Controle, Documento, Numero, Fornecedor, Data, Total, Finalizada) SELECT seq, 'CP', "
                   "LPAD(seq, 6, '0'), 1 + " + sorteio(n, "cf", t.fornecedores) + ", DATE_ADD(@inicio, INTERVAL (seq - 1) "
                   "DIV 2 DAY), 0, 'SIM' FROM seq_1_to_" + compras);
  // Dividing by 20 gives the purchase and by 40 the day, so both agree with the header: item 41
  // belongs to purchase 3, on the second day. Changing the purchases per day or the items per
  // purchase means changing these divisors and the row count of t.dias * 40 together.
  passo("itens de compra", "INSERT INTO titemcompra (Controle, Documento, Numero, Fornecedor, Produto, Quantidade, PrecoCusto, "
                           "Total, Data) SELECT s.seq, 'CP', LPAD(1 + (s.seq - 1) DIV 20, 6, '0'), 1, p.Controle, 10, p.Custo, "
                           "p.Custo * 10, DATE_ADD(@inicio, INTERVAL (s.seq - 1) DIV 40 DAY) FROM seq_1_to_" +
                               std::to_string(t.dias * 40) + " s JOIN tproduto p ON p.Controle = 1 + " +
                               sorteio("s.seq", "cp", t.produtos));
  // The repeated tag is filler that gives each archived file 2,400 characters, so reading the
  // column has a cost. Dates are spread over the period in the same way as the payables.
  passo("notas arquivadas", "INSERT INTO tarquivofiscal (Controle, DocOrigem, NumOrigem, DocFiscal, NumFiscal, "
                            "ArquivoFiscal, Data, Total) SELECT seq, 'NC', LPAD(seq * " + std::to_string(t.vendasDia) +
                                ", 6, '0'), 'NFC-E', seq, REPEAT('<NFe/>', 400), DATE_ADD(@inicio, INTERVAL (seq - 1) * " +
                                std::to_string(t.dias) + " DIV " + std::to_string(t.notas) + " DAY), 100 FROM seq_1_to_" +
                                std::to_string(t.notas));
  // Refreshes the optimizer's statistics after the bulk load, so that later query plans are chosen
  // from the tables as they now stand.
  passo("estatísticas", "ANALYZE TABLE tvenda, titemvenda, tcli, tproduto, tcontasr, tcontasp, tcaixa, titemcompra");
}

}  // namespace

// Takes size, seed and database name, each optional. Errors end up in the single catch below,
// including std::stoi's when the size is not a number.
int main(int argc, char** argv) {
  try {
    const int pct = argc > 1 ? std::stoi(argv[1]) : 10;
    const std::string semente = argc > 2 ? argv[2] : "1";
    const std::string nome = argc > 3 ? argv[3] : "vbench_loja_" + std::to_string(pct);
    // Checked before connecting, so a size out of range leaves an existing database untouched.
    if (pct < 1 || pct > 100) throw std::runtime_error("tamanho de 1 a 100 (por cento)");
    app::RegistraTabelas();
    db::Connection c;
    c.connect(testing_support::testServer());
    // Whatever database bears this name is dropped, including one named in the third argument. An
    // identifier cannot be bound as a parameter, hence the quoting.
    c.execute("DROP DATABASE IF EXISTS " + db::quoteIdentifier(nome));
    const auto t0 = std::chrono::steady_clock::now();
    const std::filesystem::path modelo = std::filesystem::path(testing_support::CaminhoBuild("app/Database")) / "Backup_Vorlen_Estoque.sql";
    // The statements in gera name no database, so they rely on `c` working in the new one after
    // this call.
    if (!app::CriaBancoDados(c, nome, modelo)) throw std::runtime_error("o modelo não foi carregado");
    // Has to come before gera, on the same connection. The seed is hashed as text, so 1 and 01
    // produce different shops.
    c.execute("SET @semente = :pS", {{"pS", semente}});
    std::printf("%s: %d %% da loja de três anos, semente %s\n", nome.c_str(), pct, semente.c_str());
    // The end date is a constant and not today's date, so the same size and seed give the same
    // dates whenever this is run.
    gera(c, tamanho(pct), loja_bench::kFim);
    std::printf("gerado em %.1f s\n", segundos(std::chrono::steady_clock::now() - t0));
  } catch (const std::exception& e) {
    // A failure partway leaves the partly filled database in place; the next run with that name
    // drops it and starts over.
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
