/*
 * Prepares a sale to be paid and takes its payment from request to stored result. A test stores a
 * sale and its payment types, makes lines that name those types, gathers them into a request with
 * pedido and hands that to grava. Line amounts are given as display text and go through dec, which
 * needs text that parses.
 */
#include "BasePagamento.h"

rtl::Decimal dec(const char* s) { return *rtl::Decimal::parseDisplay(s); }

// The accounts go in before the cash type, which names account 1 as its credit account. Cycle 7 is
// left open.
void BasePagamento::SetUp() {
  BaseDocumento::SetUp();
  cli_ = cliente("CLIENTE PAGADOR", "01001000");
  c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'DINHEIRO', 'C'), (2, 'CARTAO', 'C')");
  c().execute("INSERT INTO tcaixaabertfecham (Controle, UsuarioAbertura, DataAbertura, HoraAbertura, Status) VALUES "
              "(7, 1, '2024-01-10', '08:00:00', 'Aberto')");
  dinheiro_ = tipo("DINHEIRO", "NENHUM", "0", 0, 0, 1);
}

void BasePagamento::venda(const std::string& numero, const char* total, const rtl::Date& data) {
  c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Data, Hora, Total, Valor, Desconto, Vendedor, CustoReal, "
              "Comissao, Extra) VALUES ('NC', :pN, :pC, :pD, '09:00:00', :pT, :pT, 0, 1, 0, 0, 0)",
              {{"pN", numero}, {"pC", cli_}, {"pD", data}, {"pT", std::string(total)}});
}

// A `conta` or `convenio` of 0 means none and is stored as NULL, not as key 0.
std::int64_t BasePagamento::tipo(const std::string& nome, const std::string& janela, const char* taxa, int diasPV,
                                 int diasDV, std::int64_t conta, const std::string& pedeDetalha, std::int64_t convenio) {
  return static_cast<std::int64_t>(
      c().execute("INSERT INTO ttipopagamento (Nome, Janela, TaxaCusto, DiasPV, DiasDV, ContaCredito, PedeDetalha, "
                  "PedeBandeira, ConvenioBancario) VALUES (:pN, :pJ, :pT, :pPV, :pDV, :pC, :pD, 'NAO', :pCB)",
                  {{"pN", nome},
                   {"pJ", janela},
                   {"pT", std::string(taxa)},
                   {"pPV", std::int64_t{diasPV}},
                   {"pDV", std::int64_t{diasDV}},
                   {"pC", conta ? db::Param(conta) : db::Param(nullptr)},
                   {"pD", pedeDetalha},
                   {"pCB", convenio ? db::Param(convenio) : db::Param(nullptr)}})
          .lastInsertId);
}

vendas::LinhaPagamento BasePagamento::linha(std::int64_t t, const char* valor, std::optional<int> parcelas) {
  vendas::LinhaPagamento l;
  l.tipoPagamento = t;
  l.descricao = campo("SELECT Nome FROM ttipopagamento WHERE Controle = :pC", {{"pC", t}});
  l.valor = dec(valor);
  l.parcela = parcelas;
  return l;
}

// The sale must already be stored, because the earlier lines and the amount due are loaded from
// the database. That amount is set before DistribuiTroco, which receives it together with the new
// lines.
vendas::PedidoPagamento BasePagamento::pedido(const std::string& numero, std::vector<vendas::LinhaPagamento> linhas) {
  vendas::PedidoPagamento p;
  p.documento = "NC";
  p.numero = numero;
  const auto carga = vendas::CarregaPagamento(c(), "NC", numero);
  p.carregadas = carga.linhas;
  p.linhas = std::move(linhas);
  p.totalReceber = carga.venda.totalReceber;
  vendas::DistribuiTroco(p.linhas, p.totalReceber);
  p.cfg = vendas::LeConfiguracaoPagamento(c());
  p.origem.venda = true;
  p.emiteBoletos = true;
  return p;
}

// Plans and writes on the same connection, with the fixed agora_ in place of the current time.
vendas::Gravacao BasePagamento::grava(const vendas::PedidoPagamento& p) {
  return vendas::GravaPagamento(c(), vendas::PlanejaPagamento(c(), p), agora_);
}

// Reads the first row without a check, so the query must return one, as COUNT(*) does even when
// nothing matches.
std::int64_t BasePagamento::conta(const std::string& sql, const db::Params& p) { return c().query(sql, p)[0].at(0).asInt(); }
