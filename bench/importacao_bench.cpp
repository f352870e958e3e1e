// 50,000 customers imported from a generated NetPlus dBase table (NETCLI.DBF) into an
// empty tcli on the private test server (scripts/testdb); prints milliseconds. Target:
// at most 2 times a floor measured in the same run: reading the same file plus the same
// rows (the customer and its cloud queue entry) written by plain prepared inserts, in one
// transaction. The import also looks each name up before its insert (a failing insert is
// taken back alone by the server) and queues its rows for the cloud a batch at a time,
// with one query per batch for the rows that already have an entry pending.
#include <cstdio>
#include <string>
#include <vector>

#include "app/ListaTabelas.h"
#include "bench/medida.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"
#include "registry/import/ImportaClientes.h"
#include "registry/import/LeitorDbf.h"
#include "registry/import/tests/EscreveDbf.h"

int main() {
  testing_support::useBrazilianLocale();
  testing_support::TestDatabase banco;
  db::Connection& c = banco.conn();
  app::RegistraTabelas();
  schema::apply(c, schema::tables());
  ui::ScriptedService mensagens;
  ui::ScopedService servico(mensagens);

  constexpr int kClientes = 50000;
  // Each run writes 50,000 rows twice: a few runs are enough for a median.
  constexpr int kVezes = 3;
  testing_support::TempDir pasta;
  const auto arquivo = pasta / "NETCLI.DBF";
  std::vector<std::vector<std::string>> linhas;
  for (int i = 0; i < kClientes; ++i) {
    const std::string n = std::to_string(100000 + i);
    linhas.push_back({"CLIENTE " + n, "20190315", "123.456.789-09", "12.345", "19800101", "80010-100", "RUA " + n,
                      "CENTRO", "CURITIBA", "PR", "(41) 3333-4444", "41999887766", "", "12"});
  }
  importacao::teste::escreveDbf(
      arquivo,
      {{"CLI_NOME", 'C', 40}, {"CLI_CAD", 'D', 8}, {"CLI_CGC", 'C', 18}, {"CLI_IE", 'C', 15}, {"CLI_ANIV", 'D', 8},
       {"CLI_CEP", 'C', 10}, {"CLI_END", 'C', 40}, {"CLI_BAIR", 'C', 20}, {"CLI_CID", 'C', 20}, {"CLI_EST", 'C', 2},
       {"CLI_TEL1", 'C', 15}, {"CLI_TEL2", 'C', 15}, {"CLI_TEL3", 'C', 15}, {"CLI_INTE", 'C', 5}},
      linhas);

  const auto limpa = [&] {
    c.execute("DELETE FROM tcli");
    c.execute("DELETE FROM texportageral");
  };
  int importados = 0;
  const auto importa = [&] {
    importados = importacao::ImportaClientesNetPlus(c, importacao::LeDbf(arquivo)).importados;
  };
  const auto piso = [&] {
    const auto t = importacao::LeDbf(arquivo);
    db::Transaction tr(c);
    for (const auto& r : t.registros) {
      const auto id = c.execute("INSERT INTO tcli (DataCadastro, CpfCnpj, RgInscEst, Nome, DataNascimento, Cep, Endereco, Bairro, "
                "Cidade, Estado, Obs, Pessoa) VALUES (:pCad, :pDoc, :pIE, :pNome, :pNasc, :pCep, :pEnd, :pBairro, "
                ":pCidade, :pEstado, :pObs, 'F')",
                {{"pCad", *t.data(r, "CLI_CAD")},
                 {"pDoc", std::string("12345678909")},
                 {"pIE", std::string("12345")},
                 {"pNome", t.texto(r, "CLI_NOME")},
                 {"pNasc", *t.data(r, "CLI_ANIV")},
                 {"pCep", std::string("80010100")},
                 {"pEnd", t.texto(r, "CLI_END")},
                 {"pBairro", t.texto(r, "CLI_BAIR")},
                 {"pCidade", t.texto(r, "CLI_CID")},
                 {"pEstado", t.texto(r, "CLI_EST")},
                 {"pObs", t.texto(r, "CLI_TEL1")}}).lastInsertId;
      c.execute("INSERT INTO texportageral (Tabela, Item, Acao) VALUES ('tcli', :pI, 'I')",
                {{"pI", std::to_string(id)}});
    }
    tr.commit();
  };

  std::vector<double> leitura, importacao, chao;
  for (int vez = 0; vez < kVezes; ++vez) {
    leitura.push_back(cronometra([&] { importacao::LeDbf(arquivo); }));
    limpa();
    importacao.push_back(cronometra(importa));
    limpa();
    chao.push_back(cronometra(piso));
    limpa();
  }
  const auto l = resume(leitura), i = resume(importacao), p = resume(chao);
  std::printf("importacao de %d clientes NetPlus (%d importados na ultima vez), mediana de %d (min-max) ms:\n", kClientes,
              importados, kVezes);
  std::printf("  leitura do NETCLI.DBF      %9.1f (%.1f-%.1f)\n", l.mediana, l.minimo, l.maximo);
  std::printf("  importacao                 %9.1f (%.1f-%.1f)\n", i.mediana, i.minimo, i.maximo);
  std::printf("  piso (leitura + inserts)   %9.1f (%.1f-%.1f)\n", p.mediana, p.minimo, p.maximo);
  std::printf("  importacao / piso          %9.2f (alvo: ate 2)\n", i.mediana / p.mediana);
  return 0;
}
