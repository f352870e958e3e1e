// A bank return of 100,000 paid titles read and settled against their receivables on the
// private test server (scripts/testdb): the CNAB 400 read, the match of each title to its
// receivable by nosso número, and the settlement of each in its own transaction with
// its cash entry. Against a floor measured in the same run: the bare CNAB read plus the
// same statements by a plain loop (each prepared once: the match by the stored number,
// the row locked, updated and its cash entry inserted, one transaction per title).
// Rounds alternate program and floor, each starting from the same unsettled receivables.
// Prints seconds, median and fastest, the ratio (target: at most 2 times the floor) and
// the machine's load. Nothing is asserted.
//
//   vorlen_bench_retorno_contar [titles [rounds]]   (100000 titles, 3 rounds by default)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <functional>
#include <vector>

#include "bench/medida.h"

#include "app/ListaTabelas.h"
#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBoletoUtil.h"
#include "finance/receivables/RetornoBoleto.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"

namespace fs = std::filesystem;

namespace {

// Seconds.
double segundos(const std::function<void()>& f) { return cronometra(f) / 1000; }

std::string linha(std::size_t largura, std::initializer_list<std::pair<std::size_t, std::string>> campos) {
  std::string r(largura, ' ');
  for (const auto& [pos, texto] : campos) r.replace(pos - 1, texto.size(), texto);
  return r;
}

void configurar(boleto::TRUDaBoleto& b, const fs::path& retorno) {
  b.Banco().SetTipoCobranca(boleto::TRUDaTipoCobranca::cobBradesco);
  b.Cedente().Nome = "AUTO PECAS SILVA LTDA";
  b.Cedente().SetCNPJCPF("11222333000181");
  b.Cedente().SetAgencia("3064");
  b.Cedente().SetConta("1234567");
  b.Cedente().ContaDigito = "8";
  b.Cedente().AgenciaDigito = "3";
  b.Cedente().CodigoCedente = "4271234";
  b.Cedente().Convenio = "4271234";
  b.NomeArqRetorno = retorno.string();
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int rodadas = argc > 2 ? std::atoi(argv[2]) : 3;
  testing_support::useBrazilianLocale();
  testing_support::TestDatabase banco;
  db::Connection& c = banco.conn();
  app::RegistraTabelas();
  schema::apply(c, schema::tables());
  c.execute("INSERT INTO tcli (Controle, Nome) VALUES (1, 'CLIENTE')");
  c.execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'BANCO', 'C')");
  c.execute("INSERT INTO ttipopagamento (Controle, Nome, ContaCredito) VALUES (1, 'BOLETO', 1)");
  c.execute("INSERT INTO tcaixaabertfecham (Controle, DataAbertura, Status) VALUES (1, '2025-03-01', 'Aberto')");
  c.execute("INSERT INTO tconveniobancario (Controle, Nome, Banco, Agencia, Conta, Convenio) VALUES (1, 'PROPRIO', 237, "
            "'3064', '1234567', '4271234')");
  {
    db::Transaction t(c);
    std::string valores;
    for (int i = 1; i <= n; ++i) {
      valores += (valores.empty() ? "" : ",") + std::string("(1, 'CR', '") + boleto::IntZero(i, 6) +
                 "', '2025-02-20', '2025-03-10', 123.45, 0, 0, 0, 123.45, 1, 1, '" + boleto::IntZero(i, 10) + "')";
      if (i % 2000 == 0 || i == n) {
        c.execute("INSERT INTO tcontasr (Cliente, Documento, Numero, Emissao, Vencimento, Valor, Credito, Juros, "
                  "ValorJuros, Total, TipoConta, ConvenioBancario, NossoNumero) VALUES " +
                  valores);
        valores.clear();
      }
    }
    t.commit();
  }
  const testing_support::TempDir dir;
  const fs::path retorno = dir / "CB120300.RET";
  {
    std::ofstream out(retorno, std::ios::binary);
    out << linha(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000004271234"}, {47, "AUTO PECAS SILVA LTDA"},
                       {77, "237BRADESCO"}, {95, "120325"}, {109, "00007"}})
        << "\r\n";
    for (int i = 1; i <= n; ++i)
      out << linha(400, {{1, "102" "11222333000181"}, {21, "0009" "03064" "1234567" "8"}, {38, "PARC"},
                         {71, boleto::IntZero(i, 11) + "0"}, {109, "06" "120325" "NF-1001"},
                         {147, "100325" "0000000012345"}, {254, "0000000012345"}, {296, "130325"}, {319, "00"}})
          << "\r\n";
    out << linha(400, {{1, "9"}}) << "\r\n";
  }
  const auto reinicia = [&] {
    c.execute("UPDATE tcontasr SET Quitacao = NULL");
    c.execute("DELETE FROM tcaixa");
  };

  // The bare read.
  const double leitura = segundos([&] {
    boleto::TRUDaBoleto b;
    configurar(b, retorno);
    b.LerRetorno();
  });
  // The program's path: read, match, settle.
  int quitadas = 0;
  double lista = 0, quitacao = 0;
  const auto programa = [&] { return segundos([&] {
    boleto::TRUDaBoleto b;
    configurar(b, retorno);
    b.LerRetorno();
    receber::Retorno r;
    lista = segundos([&] { r = receber::ListaRetorno(c, receber::TitulosDoRetorno(b), receber::ContaDoCedente(b)); });
    quitacao = segundos([&] { quitadas = receber::QuitaRetorno(c, r, {true, false}, {15, 0, 0, 0}).quitadas; });
  }); };
  // The floor: the bare read plus the same statements by a plain loop.
  const auto piso = [&] { return segundos([&] {
    boleto::TRUDaBoleto b;
    configurar(b, retorno);
    b.LerRetorno();
    int cx = 0;
    for (int i = 0; i < b.ListadeBoletos().Count(); ++i) {
      const auto& t = b.ListadeBoletos()[i];
      const std::string nn = t.NossoNumero().substr(t.NossoNumero().size() - 10);
      const auto m = c.query("SELECT tcontasr.Controle, tcontasr.Numero FROM tcontasr LEFT JOIN tconveniobancario ON "
                             "tconveniobancario.Controle = tcontasr.ConvenioBancario WHERE tcontasr.NossoNumero = :pNN "
                             "AND tconveniobancario.Convenio = :pCB",
                             {{"pNN", nn}, {"pCB", "4271234"}});
      if (m.empty()) continue;
      db::Transaction tx(c);
      c.query("SELECT Valor, Total, Quitacao FROM tcontasr WHERE Controle = :pC FOR UPDATE",
              {{"pC", m[0]["Controle"].asInt()}});
      c.execute("UPDATE tcontasr SET Total = :pT, Quitacao = :pQ WHERE Controle = :pC",
                {{"pT", t.ValorRecebido.sql()}, {"pQ", t.DataOcorrencia}, {"pC", m[0]["Controle"].asInt()}});
      c.query("SELECT Controle, Status FROM tcaixaabertfecham ORDER BY Controle DESC LIMIT 1 LOCK IN SHARE MODE");
      c.execute("INSERT INTO tcaixa (Conta, Documento, Numero, DocOrigem, NumOrigem, Data, Hora, Credito, "
                "CaixaAbertFecham) VALUES (1, 'CX', :pN, 'CR', :pO, :pD, '15:00:00', :pV, 1)",
                {{"pN", boleto::IntZero(++cx, 6)},
                 {"pO", m[0]["Numero"].asString()},
                 {"pD", t.DataOcorrencia},
                 {"pV", t.ValorRecebido.sql()}});
      tx.commit();
    }
  }); };
  std::vector<double> programas, pisos, razoes;
  for (int rodada = 0; rodada < rodadas; ++rodada) {
    reinicia();
    programas.push_back(programa());
    reinicia();
    pisos.push_back(piso());
    razoes.push_back(programas.back() / pisos.back());
  }
  const Carga carga = CargaDaMaquina();
  const Medida p = resume(programas), f = resume(pisos), z = resume(razoes);
  std::printf("machine load %.2f %.2f %.2f\nReturn of %d paid titles (Bradesco 400): read %.2f s; %zu rounds "
              "alternating: read, matched and settled median %.2f s (fastest %.2f; last round matched %.2f s, %d settled "
              "in %.2f s); floor (read + plain statements) median %.2f s (fastest %.2f); ratio median %.2f, lowest %.2f "
              "(target 2)\n",
              carga.um, carga.cinco, carga.quinze, n, leitura, programas.size(), p.mediana, p.minimo, lista, quitadas, quitacao,
              f.mediana, f.minimo, z.mediana, z.minimo);
  return 0;
}
