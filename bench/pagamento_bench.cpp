// A 12-instalment slip payment saved by the payment save (sale locked, stored lines read
// again, payment line, 12 receivables with their numbers and nosso-números under the
// agreement's lock, fee, flag, one transaction), against a floor measured in the same run,
// rounds alternating: the same rows by the fewest plain statements, each prepared once, in
// one transaction (17: the sale locked, the payment line, the agreement locked once, 12
// receivables each with its nosso número, the counter moved once, fee and flag in one
// update). On the private test server (scripts/testdb); prints milliseconds per save,
// median and fastest, the ratio (target: at most 3 times the floor) and the machine's
// load. Nothing is asserted.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/medida.h"

#include "app/ListaTabelas.h"
#include "lib/text_helpers.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "sales/GravaPagamento.h"

int main() {
  testing_support::useBrazilianLocale();
  testing_support::TestDatabase banco;
  db::Connection& c = banco.conn();
  app::RegistraTabelas();
  schema::apply(c, schema::tables());
  c.execute("INSERT INTO tcli (Nome) VALUES ('CLIENTE')");
  c.execute("INSERT INTO tconveniobancario (Nome, NossoNumeroInicial, NossoNumeroAtual, NossoNumeroFinal, "
            "FormaRegistrar) VALUES ('BENEFICIARIO', '0000000001', '0000000001', '9999999999', 'Remessa')");
  c.execute("INSERT INTO ttipopagamento (Nome, Janela, TaxaCusto, DiasPV, DiasDV, PedeDetalha, ConvenioBancario) "
            "VALUES ('BOLETO', 'BOLETO', 2, 30, 30, 'NAO', 1)");
  const rtl::DateTime agora{{2026, 3, 2}, {10, 0, 0}};
  constexpr int kRodadas = 40;
  for (int i = 1; i <= 2 * kRodadas + 10; ++i)
    c.execute("INSERT INTO tvenda (Documento, Numero, Cliente, Data, Total, Valor, CustoReal, Comissao, Extra) VALUES "
              "('NC', :pN, 1, '2026-03-02', 1200, 1200, 0, 0, 0)",
              {{"pN", lib::CompletaZeros6(std::to_string(i))}});
  int proxima = 0;
  // The statements each sends, by the server's own count of this session's requests (the
  // count itself is one).
  const auto pedidos = [&] { return c.query("SHOW SESSION STATUS LIKE 'Questions'")[0]["Value"].asInt(); };
  std::int64_t porPlano = 0, porGravacao = 0, porPiso = 0;
  const auto gravacao = [&](bool conta = false) {
    const std::string numero = lib::CompletaZeros6(std::to_string(++proxima));
    vendas::PedidoPagamento p;
    p.documento = "NC";
    p.numero = numero;
    p.totalReceber = rtl::Decimal::fromInt(1200);
    vendas::LinhaPagamento l;
    l.tipoPagamento = 1;
    l.descricao = "BOLETO";
    l.parcela = 12;
    l.valor = rtl::Decimal::fromInt(1200);
    p.linhas = {l};
    p.emiteBoletos = true;
    const std::int64_t q0 = conta ? pedidos() : 0;
    const auto plano = vendas::PlanejaPagamento(c, p);
    const std::int64_t q1 = conta ? pedidos() : 0;
    const double t = cronometra([&] { vendas::GravaPagamento(c, plano, agora); });
    if (conta) porPlano = q1 - q0 - 1, porGravacao = pedidos() - q1 - 1;
    return t;
  };
  // The floor: the same rows by the fewest statements, nothing read back but the counter.
  int piso = 0;
  const auto chao = [&] {
    const std::string numero = lib::CompletaZeros6(std::to_string(++proxima));
    return cronometra([&] {
      db::Transaction t(c);
      c.query("SELECT Numero FROM tvenda WHERE Documento = 'NC' AND Numero = :pN FOR UPDATE", {{"pN", numero}});
      const auto r = c.execute("INSERT INTO trecebimento (Documento, Numero, TipoPagamento, Parcela, Valor, "
                               "VlrTaxaTipoVenda, TaxaTipoVenda, Data, Hora, Troco) VALUES ('NC', :pN, 1, 12, 1200, 24, "
                               "2, '2026-03-02', '10:00:00', 0)",
                               {{"pN", numero}});
      const std::int64_t atual = std::stoll(
          c.query("SELECT NossoNumeroAtual FROM tconveniobancario WHERE Controle = 1 FOR UPDATE")[0]["NossoNumeroAtual"].asString());
      for (int k = 1; k <= 12; ++k)
        c.execute(
            "INSERT INTO tcontasr (Documento, Numero, DocOrigem, NumOrigem, NumParcela, QtdParcela, Cliente, Valor, "
            "Emissao, Vencimento, TipoConta, Total, Recebimento, ConvenioBancario, NossoNumero) VALUES ('CR', :pC, "
            "'NC', :pN, :pP, '12', 1, 98, '2026-03-02', '2026-04-01', 1, 98, :pR, 1, :pNN)",
            {{"pC", lib::CompletaZeros6(std::to_string(++piso + 500000))},
             {"pN", numero},
             {"pP", lib::CompletaZeros2(std::to_string(k))},
             {"pR", static_cast<std::int64_t>(r.lastInsertId)},
             {"pNN", lib::CompletaZeros(std::to_string(atual + k), 10)}});
      c.execute("UPDATE tconveniobancario SET NossoNumeroAtual = :pNN WHERE Controle = 1",
                {{"pNN", lib::CompletaZeros(std::to_string(atual + 12), 10)}});
      c.execute("UPDATE tvenda SET VlrTaxaTipoVenda = 24, VlrMargem = VlrMargem - 24, Pgt = 'T' WHERE Documento = "
                "'NC' AND Numero = :pN",
                {{"pN", numero}});
      t.commit();
    });
  };
  gravacao(true);
  const std::int64_t q0 = pedidos();
  chao();
  porPiso = pedidos() - q0 - 1;
  for (int i = 0; i < 5; ++i) {  // warm-up of both
    gravacao();
    chao();
  }
  std::vector<double> g, f, razao;
  for (int i = 0; i < kRodadas - 5; ++i) {
    const double a = gravacao(), b = chao();
    g.push_back(a);
    f.push_back(b);
    razao.push_back(a / b);
  }
  const Carga carga = CargaDaMaquina();
  const Medida mg = resume(g), mf = resume(f), mr = resume(razao);
  std::printf("machine load %.2f %.2f %.2f\nrequests to the server: %lld by the save (and %lld by its plan, "
              "untimed), %lld by the floor\n12-instalment slip payment, %zu rounds alternating: save median %.2f ms "
              "(fastest %.2f), floor of 17 statements median %.2f ms (fastest %.2f); ratio median %.2f, lowest %.2f "
              "(target 3)\n",
              carga.um, carga.cinco, carga.quinze, static_cast<long long>(porGravacao), static_cast<long long>(porPlano),
              static_cast<long long>(porPiso),
              g.size(), mg.mediana, mg.minimo, mf.mediana, mf.minimo, mr.mediana,
              mr.minimo);
  return 0;
}
