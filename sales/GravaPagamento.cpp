/*
 * Loads, plans, saves and cleans up the payment lines of a sale or counter sale. CarregaPagamento
 * reads the totals and the stored lines, PlanejaPagamento turns the edited lines into instalments
 * and cash flags without writing, and GravaPagamento stores that plan in one transaction, refusing
 * it when the stored lines changed since they were loaded. TEF lines are stored as pending under a
 * session hold, and their cash entry is handed back to the caller instead of being written.
 * Pending lines that end unapproved are removed by ConfereLinhaTEF or ResolveLinhasTEFPendentes.
 * The sale's row, locked first, orders these routines among workstations, and its Pgt column is
 * recomputed from the stored lines after each change.
 */
#include "sales/GravaPagamento.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "lib/RotinasVenda.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/trava.h"
#include "platform/ui/messages.h"
#include "sales/CicloCaixa.h"

namespace vendas {

namespace {

// "BC" is the counter sale; every other kind is read from the sale table.
std::string tabelaVenda(const std::string& documento) { return documento == "BC" ? "tbalc" : "tvenda"; }

std::string config(db::Connection& c, const char* chave) { return lib::RetornaConfiguracao(c, chave); }

std::string texto(const db::Field& f) { return f.asString(); }
// A null column reads as 0, so the tests for "greater than 0" on accounts and bank agreements also
// cover the unset case.
std::int64_t inteiro(const db::Field& f) { return f.isNull() ? 0 : f.asInt(); }

// Both queries on ttipopagamento select this list and tipoDe reads the columns by name, so a
// column added to tipoDe has to be added here too.
const char* kColunasTipo =
    "Controle, Nome, Janela, MeioPgtFiscal, TaxaCusto, DiasPV, DiasDV, PedeDetalha, PedeBandeira, ContaCredito, "
    "ConvenioBancario, Ativo, TefProvedor, TefOperacao, TefModalidadeFinan, TefQtdParcelas";

TipoPagamento tipoDe(const db::Row& r) {
  TipoPagamento t;
  t.controle = r["Controle"].asInt();
  t.nome = texto(r["Nome"]);
  t.janela = texto(r["Janela"]);
  t.meioPgtFiscal = texto(r["MeioPgtFiscal"]);
  t.taxaCusto = r["TaxaCusto"].asDecimal();
  t.diasPV = static_cast<int>(inteiro(r["DiasPV"]));
  t.diasDV = static_cast<int>(inteiro(r["DiasDV"]));
  t.pedeDetalha = texto(r["PedeDetalha"]);
  t.pedeBandeira = texto(r["PedeBandeira"]);
  t.contaCredito = inteiro(r["ContaCredito"]);
  t.convenioBancario = inteiro(r["ConvenioBancario"]);
  t.ativo = texto(r["Ativo"]);
  t.tefProvedor = texto(r["TefProvedor"]);
  t.tefOperacao = texto(r["TefOperacao"]);
  t.tefModalidadeFinan = texto(r["TefModalidadeFinan"]);
  t.tefQtdParcelas = texto(r["TefQtdParcelas"]);
  return t;
}

// The amount a line settles: what was handed over less the change given back.
rtl::Decimal liquidoDaLinha(const LinhaPagamento& l) { return l.valor - l.troco; }
// The fee is taken on the net amount, not on what was handed over: 110.00 with 10.00 of change at
// a rate of 3 gives 3.00. A zero or negative rate gives no fee.
rtl::Decimal taxaDaLinha(const LinhaPagamento& l, const TipoPagamento& t) {
  return t.taxaCusto.isPositive() ? liquidoDaLinha(l).percent(t.taxaCusto, 2) : rtl::Decimal();
}

// Runs one step of the save; its failure becomes the step's failure box.
template <typename F>
auto passo(const char* acao, F f) {
  try {
    return f();
  } catch (const RecusaPagamento&) {
    // Refusals, and failures that already carry a step's name, pass through unchanged, so the
    // innermost step is the one shown to the user.
    throw;
  } catch (const FalhaPagamento&) {
    throw;
  } catch (const db::Error& e) {
    // A deadlock victim must leave as the db::Error it is, because GravaPagamento decides on that
    // error whether to run the save again; wrapped in FalhaPagamento it would be final.
    if (db::VitimaDeImpasse(e)) throw;
    throw FalhaPagamento(acao, e.what());
  } catch (const std::exception& e) {
    throw FalhaPagamento(acao, e.what());
  }
}

std::string recusaAlterado() {
  return "Os recebimentos desta venda foram alterados em outra estação depois que esta tela foi aberta.\n\n"
         "Solução: Feche e abra novamente o pagamento para ver como eles estão agora.";
}

// Writes one receivable for each instalment not cancelled. The amounts come from the plan already
// net of the fee, and Valor and Total receive the same figure. The keys of rows under a bank
// agreement are added to comConvenio for the numbering of boletos that follows.
void insereReceber(db::Connection& c, const PlanoPagamento& p, const LinhaPlano& l, std::int64_t recebimento,
                   const rtl::Date& emissao, std::vector<std::int64_t>& comConvenio) {
  for (const Parcela& k : l.receber) {
    // A cancelled instalment leaves a gap instead of renumbering the rest: with the second of
    // three cancelled, instalments 1 and 3 are stored, each still with a count of 3.
    if (k.cancelada) continue;
    const std::string numero = lib::RetornaNumeroSequencialCR(c);
    // An empty answer means no number was drawn; throwing here abandons the whole save rather than
    // storing a receivable without a number.
    if (numero.empty()) throw db::Error("numeração do contas a receber indisponível");
    const auto r = c.execute(
        "INSERT INTO tcontasr (Documento, Numero, DocOrigem, NumOrigem, NumParcela, QtdParcela, Cliente, Valor, "
        "Emissao, Vencimento, TipoConta, Total, Recebimento, ConvenioBancario) VALUES ('CR', :pNumero, :pDocOrigem, "
        ":pNumOrigem, :pNumParcela, :pQtdParcela, :pCliente, :pValor, :pEmissao, :pVencimento, :pTipoConta, :pValor, "
        ":pRecebimento, :pConvenioBancario)",
        {{"pNumero", numero},
         {"pDocOrigem", p.pedido.documento},
         {"pNumOrigem", p.pedido.numero},
         {"pNumParcela", lib::CompletaZeros2(std::to_string(k.numero))},
         {"pQtdParcela", lib::CompletaZeros2(std::to_string(k.quantidade))},
         {"pCliente", p.cliente ? db::Param(p.cliente) : db::Param(nullptr)},
         {"pValor", k.valor.sql()},
         {"pEmissao", emissao},
         {"pVencimento", k.data},
         {"pTipoConta", l.tipo.controle},
         {"pRecebimento", recebimento},
         {"pConvenioBancario", l.tipo.convenioBancario > 0 ? db::Param(l.tipo.convenioBancario) : db::Param(nullptr)}});
    if (l.tipo.convenioBancario > 0) comConvenio.push_back(static_cast<std::int64_t>(r.lastInsertId));
  }
}

// Writes the card receivables of a line. The gross share goes to both ValorBruto and Valor and the
// net share to ValorLiquido, while the instalment's date fills both Previsao and Vencimento.
void insereCartao(db::Connection& c, const PlanoPagamento& p, const LinhaPlano& l, std::int64_t recebimento) {
  for (const Parcela& k : l.cartao) {
    if (k.cancelada) continue;
    const std::string numero = lib::RetornaNumeroSequencialCAR(c);
    if (numero.empty()) throw db::Error("numeração do cartão a receber indisponível");
    c.execute(
        "INSERT INTO tcartaor (Cliente, Data, Previsao, Documento, Numero, DocOrigem, NumOrigem, NumDoc, NumAut, "
        "NumParcela, QtdParcela, ValorBruto, ValorLiquido, TaxaCusto, Vendedor, TipoPagamento, Recebimento, "
        "Vencimento, Valor) VALUES (:pCliente, :pData, :pPrevisao, 'CAR', :pNumero, :pDocOrigem, :pNumOrigem, "
        ":pNumDoc, :pNumAut, :pNumParcela, :pQtdParcela, :pValorBruto, :pValorLiquido, :pTaxaCusto, :pVendedor, "
        ":pTipoPagamento, :pRecebimento, :pPrevisao, :pValorBruto)",
        {{"pCliente", p.cliente ? db::Param(p.cliente) : db::Param(nullptr)},
         {"pData", p.data},
         {"pPrevisao", k.data},
         {"pNumero", numero},
         {"pDocOrigem", p.pedido.documento},
         {"pNumOrigem", p.pedido.numero},
         {"pNumDoc", l.numDoc},
         {"pNumAut", l.numAut},
         {"pNumParcela", lib::CompletaZeros2(std::to_string(k.numero))},
         {"pQtdParcela", lib::CompletaZeros2(std::to_string(k.quantidade))},
         {"pValorBruto", k.bruto.sql()},
         {"pValorLiquido", k.valor.sql()},
         {"pTaxaCusto", l.tipo.taxaCusto.sql()},
         {"pVendedor", p.vendedor ? db::Param(p.vendedor) : db::Param(nullptr)},
         {"pTipoPagamento", l.tipo.controle},
         {"pRecebimento", recebimento}});
  }
}

// Joins the prefix PlanejaPagamento built once for the sale, which ends in a space when it has
// text, with the payment type's name. An empty result, given when history is switched off, is
// stored as null by insereCaixa.
std::string historicoDaLinha(const PlanoPagamento& p, const LinhaPlano& l) {
  if (!p.comHistorico) return {};
  std::string h = p.historico + l.tipo.nome;
  if (!l.numDoc.empty()) h += " Num. Doc. " + l.numDoc + " Num. Aut. " + l.numAut;
  // At most 255 bytes are kept; substr returns a shorter text whole.
  return h.substr(0, 255);
}

// Writes one credit entry, for the save and for a TEF line launched later. documento and numero
// name the sale it comes from, while the entry draws its own "CX" number. The caller must already
// have found the cycle open, since it is not checked here.
void insereCaixa(db::Connection& c, const std::string& documento, const std::string& numero, std::int64_t conta,
                 const rtl::Date& data, const rtl::Time& hora, const rtl::Decimal& credito,
                 const std::string& historico, std::int64_t ciclo, std::int64_t recebimento) {
  const std::string n = lib::RetornaNumeroSequencial(c, "tcaixa", "Documento", "CX");
  if (n.empty()) throw db::Error("numeração do lançamento de caixa indisponível");
  c.execute(
      "INSERT INTO tcaixa (Conta, Documento, Numero, DocOrigem, NumOrigem, Data, Hora, Credito, Debito, Historico, "
      "CaixaAbertFecham, Recebimento) VALUES (:pConta, 'CX', :pNumero, :pDocOrigem, :pNumOrigem, :pData, :pHora, "
      ":pCredito, NULL, :pHistorico, :pCiclo, :pRecebimento)",
      {{"pConta", conta},
       {"pNumero", n},
       {"pDocOrigem", documento},
       {"pNumOrigem", numero},
       {"pData", data},
       {"pHora", rtl::toIsoText(hora)},
       {"pCredito", credito.sql()},
       {"pHistorico", historico.empty() ? db::Param(nullptr) : db::Param(historico)},
       {"pCiclo", ciclo},
       {"pRecebimento", recebimento}});
}

// The entry carries the sale's date but the time of the save, and its credit is the amount net of
// change.
void lancaCaixa(db::Connection& c, const PlanoPagamento& p, const LinhaPlano& l, std::int64_t recebimento,
                std::int64_t ciclo, const rtl::DateTime& agora) {
  insereCaixa(c, p.pedido.documento, p.pedido.numero, l.tipo.contaCredito, p.data, agora.time,
              liquidoDaLinha(l.linha), historicoDaLinha(p, l), ciclo, recebimento);
}

// The hold's name, of this database's line (the lock table is the company database's own).
std::string nomeTravaTEF(std::int64_t recebimento) { return "tef." + std::to_string(recebimento); }

// Compares keys and lock reasons, in whatever order the lines come. A line that was free when the
// screen loaded and has since been settled counts as a change, because its lock text differs. The
// size test comes first so that a line missing from b is noticed too.
bool mesmasLinhas(const std::vector<LinhaPagamento>& a, const std::vector<LinhaPagamento>& b) {
  if (a.size() != b.size()) return false;
  std::map<std::int64_t, std::string> m;
  for (const auto& l : a) m[l.controle] = l.bloqueio;
  for (const auto& l : b) {
    const auto it = m.find(l.controle);
    if (it == m.end() || it->second != l.bloqueio) return false;
  }
  return true;
}

// One whole attempt at the save. The order matters: lock the sale and compare, hold the cash
// cycle, delete the replaced lines, insert the new ones, then recompute the fee and Pgt from the
// result. Everything it gathers is local, so GravaPagamento can call it again from scratch after a
// deadlock.
Gravacao grava(db::Connection& c, const PlanoPagamento& p, const rtl::DateTime& agora) {
  const PedidoPagamento& q = p.pedido;
  const std::string tabela = tabelaVenda(q.documento);
  Gravacao g;
  // The holds of the TEF lines written, given up when the save does not commit.
  struct Presas {
    db::Connection& c;
    std::vector<std::int64_t> linhas;
    bool mantem = false;
    // presas is declared before the transaction, so when an exception unwinds the function the
    // transaction ends first and the holds are dropped afterwards, not while the lines are still
    // being undone.
    ~Presas() {
      if (mantem) return;
      // Each release has its own try: an exception leaving a destructor during unwinding would end
      // the program, and one failed release must not keep the others held.
      for (const auto k : linhas) try {
          LiberaLinhaTEF(c, k);
        } catch (...) {
        }
    }
  } presas{c, {}};
  db::Transaction t(c);
  // The sale's row stays locked to the commit: a second save of the same sale waits here
  // and then finds the lines this one wrote.
  passo("selecionar dados da venda", [&] {
    if (c.query("SELECT Numero FROM " + tabela + " WHERE Documento = :pD AND Numero = :pN FOR UPDATE",
                {{"pD", q.documento}, {"pN", q.numero}})
            .empty())
      throw RecusaPagamento(kVendaNaoLocalizada);
    if (!mesmasLinhas(LinhasGravadas(c, q.documento, q.numero), q.carregadas)) throw RecusaPagamento(recusaAlterado());
    return 0;
  });
  // No cash entry outside an open cycle: the cycle row is held until the commit, so a
  // closing waits for these entries (or this save for the closing).
  std::int64_t ciclo = 0;
  // TEF lines are left out because their entry is written after approval by LancaCaixaLinhaTEF,
  // which checks the cycle itself. A save with no other cash line therefore works with the cycle
  // closed, and ciclo stays 0 unused.
  if (std::any_of(p.linhas.begin(), p.linhas.end(), [](const LinhaPlano& l) { return l.lancaCaixa && !l.tef(); })) {
    ciclo = passo("retornar ciclo do caixa", [&] {
      const auto k = CicloAtualParaLancamento(c);
      // Having no cycle at all is refused in the same way as a closed one.
      if (!k || k->status != "Aberto")
        throw RecusaPagamento(ui::errorText("retornar ciclo do caixa",
                                            "Ciclo do caixa retornou com o status Fechado portanto não pode ser "
                                            "utilizado."));
      return k->controle;
    });
  }
  // The stored lines no longer listed, and the free ones, go with what they made; a
  // locked line still listed keeps every row.
  passo("excluir recebimento", [&] {
    for (const auto& l : q.carregadas) {
      const bool listada = std::any_of(q.linhas.begin(), q.linhas.end(),
                                       [&](const LinhaPagamento& e) { return e.controle == l.controle; });
      if (listada && !l.bloqueio.empty()) continue;
      lib::ExcluiRecebimentoControle(c, l.controle, true);
      lib::ExcluiContaReceberRecebimento(c, q.documento, q.numero, l.controle, true);
      lib::ExcluiCartaoReceberRecebimento(c, q.documento, q.numero, l.controle, true);
      lib::ExcluiLancamentoCaixaRecebimento(c, q.documento, q.numero, l.controle, true);
    }
    return 0;
  });
  passo("zerar taxa tipo de venda", [&] {
    // The sale's fee is cleared here and the sum over the plan's lines is added after the loop;
    // without the clearing, each new save would add to the fee of the one before.
    lib::ZeraTaxaTipoVenda(c, q.documento, q.numero, true);
    return 0;
  });
  for (std::size_t i = 0; i < p.linhas.size(); ++i) {
    const LinhaPlano& l = p.linhas[i];
    // The fee is summed before the lock test below because the clearing above also removed the
    // share of locked lines, whose rows are not written again.
    const rtl::Decimal taxa = taxaDaLinha(l.linha, l.tipo);
    g.taxa += taxa;
    if (!l.linha.bloqueio.empty()) continue;
    LinhaGravada lg;
    // The position in the plan is kept because g.linhas leaves out locked lines: in a plan of
    // three whose first line is locked, the two entries carry 1 and 2.
    lg.indice = i;
    lg.controle = passo("inserir o Recebimento", [&] {
      // Valor is stored net of change and Troco beside it: 120.00 handed over with 20.00 of change
      // becomes 100.00 and 20.00, which LinhasGravadas and AtualizaPgt add back together. Data and
      // Hora are the moment of the save, unlike the receivables and cash entries, which use the
      // sale's date. A TEF line starts as pending, so it does not count as received yet.
      const auto r = c.execute(
          "INSERT INTO trecebimento (Documento, Numero, TipoPagamento, Descricao, Parcela, Valor, VlrTaxaTipoVenda, "
          "TaxaTipoVenda, Data, Hora, Troco, Bandeira, Tef) VALUES (:pDocumento, :pNumero, :pTipoPagamento, "
          ":pDescricao, :pParcela, :pValor, :pVlrTaxaTipoVenda, :pTaxaTipoVenda, :pData, :pHora, :pTroco, :pBandeira, "
          ":pTef)",
          {{"pDocumento", q.documento},
           {"pNumero", q.numero},
           {"pTipoPagamento", l.tipo.controle},
           {"pDescricao", l.linha.descricao},
           {"pParcela", l.linha.parcela ? db::Param(std::int64_t{*l.linha.parcela}) : db::Param(nullptr)},
           {"pValor", liquidoDaLinha(l.linha).sql()},
           {"pVlrTaxaTipoVenda", taxa.sql()},
           {"pTaxaTipoVenda", (l.tipo.taxaCusto.isPositive() ? l.tipo.taxaCusto : rtl::Decimal()).sql()},
           {"pData", agora.date},
           {"pHora", rtl::toIsoText(agora.time)},
           {"pTroco", l.linha.troco.sql()},
           {"pBandeira", l.bandeira.empty() ? db::Param(nullptr) : db::Param(l.bandeira)},
           {"pTef", l.tef() ? db::Param(std::string(kTefPendente)) : db::Param(nullptr)}});
      return static_cast<std::int64_t>(r.lastInsertId);
    });
    // Not visible to anyone before the commit, so no other session can take its hold first.
    if (l.tef()) {
      // The hold is recorded in presas after it has been taken, so a failure to take it does not
      // lead the destructor to release a hold this save does not have.
      TravaLinhaTEF(c, lg.controle);
      presas.linhas.push_back(lg.controle);
    }
    // Fresh for each line, so the numbering below touches the receivables of this line and its own
    // bank agreement.
    std::vector<std::int64_t> comConvenio;
    passo("inserir contas a receber", [&] {
      insereReceber(c, p, l, lg.controle, p.data, comConvenio);
      return 0;
    });
    if (l.tipo.janela == "BOLETO" && q.emiteBoletos) {
      passo("atualizar nosso numero", [&] {
        for (const std::int64_t cr : comConvenio) {
          const std::string nn = ProximoNossoNumero(c, l.tipo.convenioBancario);
          // Running out of numbers does not undo the save. With three receivables and two numbers
          // left, two get a number and enter lg.boletos, the third stays without one, and a single
          // warning is returned.
          if (nn.empty()) {
            g.avisos.push_back("Nosso numero no cadastro de convenio bancario esgotado.");
            break;
          }
          c.execute("UPDATE tcontasr SET NossoNumero = :pNossoNumero WHERE Controle = :pC",
                    {{"pNossoNumero", nn}, {"pC", cr}});
          // The number drawn is stored on the agreement at once, since the next round reads it
          // back from there; left for later, every receivable of the line could draw the same
          // number.
          c.execute("UPDATE tconveniobancario SET NossoNumeroAtual = :pNossoNumeroAtual WHERE Controle = :pC",
                    {{"pNossoNumeroAtual", nn}, {"pC", l.tipo.convenioBancario}});
          lg.boletos.push_back(cr);
        }
        return 0;
      });
    }
    passo("inserir cartão a receber", [&] {
      insereCartao(c, p, l, lg.controle);
      return 0;
    });
    // The cash entry of a TEF line is returned as data, with its account, date, net amount and
    // history, so that LancaCaixaLinhaTEF can write it without the plan.
    if (l.lancaCaixa && l.tef())
      lg.caixaTEF = {l.tipo.contaCredito, p.data, liquidoDaLinha(l.linha), historicoDaLinha(p, l)};
    else if (l.lancaCaixa)
      passo("inserir Lancamento de Caixa", [&] {
        lancaCaixa(c, p, l, lg.controle, ciclo, agora);
        return 0;
      });
    g.linhas.push_back(std::move(lg));
  }
  if (g.taxa.isPositive())
    passo("adicionar taxa tipo de venda", [&] {
      lib::AdicionaTaxaTipoVenda(c, q.documento, q.numero, g.taxa.plain(2), true);
      return 0;
    });
  passo("atualizar status do pagamento na venda", [&] {
    // Runs after the deletions and insertions because it sums the stored rows. On a total of
    // 100.00 with 40.00 in cash and 60.00 in pending TEF, 40.00 counts and the status is "P".
    g.pgt = AtualizaPgt(c, q.documento, q.numero);
    return 0;
  });
  passo("gravar recebimento", [&] {
    // The commit is a step like the others, so its failure gets a box of its own, and a deadlock
    // reported at this point still reaches the retry.
    t.commit();
    return 0;
  });
  // From here on the lines exist for other sessions, so their holds must outlast this function;
  // they mark the payment as under way until LiberaLinhaTEF or ConfereLinhaTEF drops them.
  presas.mantem = true;
  return g;
}

}  // namespace

// Answers the next bank number of the agreement, or an empty string when the range is used up. It
// stores nothing: the caller writes the number to the receivable and to the agreement before
// asking again, inside an open transaction, so that the row lock taken here holds until then.
std::string ProximoNossoNumero(db::Connection& c, std::int64_t convenio) {
  const auto r = c.query("SELECT NossoNumeroInicial, NossoNumeroAtual, NossoNumeroFinal FROM tconveniobancario WHERE "
                         "Controle = :pC FOR UPDATE",
                         {{"pC", convenio}});
  if (r.empty()) throw RecusaPagamento("Convenio bancario não encontrado no cadastro.");
  const std::string inicial = texto(r[0]["NossoNumeroInicial"]), atual = texto(r[0]["NossoNumeroAtual"]);
  // Accepts one to 18 digits and nothing else. Eighteen digits fit in 64 bits, so stoll cannot
  // overflow, and an empty or mistyped number stops the save.
  const auto numero = [](const std::string& t) -> std::int64_t {
    if (t.empty() || t.size() > 18 || t.find_first_not_of("0123456789") != std::string::npos)
      throw db::Error("Nosso numero do convenio bancario inválido: \"" + t + "\".");
    return std::stoll(t);
  };
  const std::int64_t a = numero(atual);
  const std::string final_ = texto(r[0]["NossoNumeroFinal"]);
  // An empty final number means the range has no upper limit. With a final number of 500, a
  // current one of 500 already answers empty.
  if (!final_.empty() && a >= numero(final_)) return {};
  // The current number is itself handed out while it equals the initial one and no receivable
  // carries it, which is the state of a range not started. With both at 000100 the first answer is
  // 000100; once a receivable has it, the next is 000101, padded to the width of the stored
  // number.
  const bool usado = numero(inicial) != a ||
                     !c.query("SELECT 1 FROM tcontasr WHERE NossoNumero = :pN LIMIT 1", {{"pN", atual}}).empty();
  return lib::CompletaZeros(std::to_string(usado ? a + 1 : a), static_cast<int>(atual.size()));
}

// A single slot shared by the whole program, returned by reference so that the step issuing the
// boletos can be assigned to it. Until then it is empty, and calling an empty std::function
// throws, so test it first.
std::function<void(db::Connection&, const BoletosDaLinha&)>& EmissaoBoletosPagamento() {
  static std::function<void(db::Connection&, const BoletosDaLinha&)> etapa;
  return etapa;
}

// The defaults differ when a setting is missing or has another text: a null payment is allowed
// unless the value is exactly "NAO", while the other switches need exactly "SIM".
ConfiguracaoPagamento LeConfiguracaoPagamento(db::Connection& c) {
  ConfiguracaoPagamento k;
  k.permiteNulo = config(c, "PermitiRecebimentoNulo") != "NAO";
  k.permiteParcial = config(c, "PermitiRecebimentoParcial") == "SIM";
  k.soContaCredito = config(c, "VendaSoTipoPagamentoContaCaixaCredito") == "SIM";
  const std::string rapido = config(c, "RecebimentoTipoPgtFechamentoRapido");
  // Up to nine digits are accepted, which stoll converts without overflow; with other text the
  // field keeps its default.
  if (!rapido.empty() && rapido.size() < 10 && rapido.find_first_not_of("0123456789") == std::string::npos)
    k.tipoFechamentoRapido = std::stoll(rapido);
  k.caixaVenda = config(c, "CaixaLancaAutoVenda") == "SIM";
  k.caixaVendaHistorico = config(c, "CaixaLancaAutoVendaComHistorico") == "SIM";
  k.caixaFrente = config(c, "CaixaLancaAutoFrenteCaixa") == "SIM";
  k.caixaFrenteHistorico = config(c, "CaixaLancaAutoFrenteCaixaComHistorico") == "SIM";
  return k;
}

// The types offered for choice: here a null Ativo is what marks a type as usable, and the optional
// filter leaves those with a credit account.
std::vector<TipoPagamento> TiposPagamento(db::Connection& c, bool soContaCredito) {
  std::vector<TipoPagamento> r;
  for (const auto& l : c.query(std::string("SELECT ") + kColunasTipo + " FROM ttipopagamento WHERE Ativo IS NULL" +
                               (soContaCredito ? " AND ContaCredito IS NOT NULL" : "") + " ORDER BY Nome, Controle"))
    r.push_back(tipoDe(l));
  return r;
}

// Reads a type whatever its Ativo, so a line already stored under a type withdrawn since can still
// be planned.
std::optional<TipoPagamento> LeTipoPagamento(db::Connection& c, std::int64_t controle) {
  const auto r = c.query(std::string("SELECT ") + kColunasTipo + " FROM ttipopagamento WHERE Controle = :pC",
                         {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  return tipoDe(r[0]);
}

// Reads the stored lines in the order of their keys and works out why each one is locked, if it
// is. The lock is not a column: it is derived at each read from the receivables, the cash entries
// and the Tef flag, which is how grava notices a change made elsewhere. The outer join keeps a
// line whose type no longer exists.
std::vector<LinhaPagamento> LinhasGravadas(db::Connection& c, const std::string& documento, const std::string& numero) {
  std::vector<LinhaPagamento> r;
  for (const auto& l : c.query(
           "SELECT trecebimento.Controle, trecebimento.TipoPagamento, trecebimento.Parcela, trecebimento.Valor, "
           "trecebimento.Troco, trecebimento.Tef, ttipopagamento.Nome, "
           "EXISTS(SELECT 1 FROM tcontasr WHERE tcontasr.Recebimento = trecebimento.Controle AND "
           "tcontasr.NossoNumero IS NOT NULL AND tcontasr.NossoNumero <> '') AS Boleto, "
           "EXISTS(SELECT 1 FROM tcontasr WHERE tcontasr.Recebimento = trecebimento.Controle AND tcontasr.Quitacao "
           "IS NOT NULL) AS Quitada, "
           "EXISTS(SELECT 1 FROM tcaixa JOIN tcaixaabertfecham ON tcaixa.CaixaAbertFecham = tcaixaabertfecham.Controle "
           "WHERE tcaixa.Recebimento = trecebimento.Controle AND tcaixaabertfecham.Status = 'Fechado') AS Fechado "
           "FROM trecebimento LEFT JOIN ttipopagamento ON trecebimento.TipoPagamento = ttipopagamento.Controle "
           "WHERE trecebimento.Documento = :pD AND trecebimento.Numero = :pN ORDER BY trecebimento.Controle",
           {{"pD", documento}, {"pN", numero}})) {
    LinhaPagamento k;
    k.controle = l["Controle"].asInt();
    k.tipoPagamento = inteiro(l["TipoPagamento"]);
    k.descricao = texto(l["Nome"]).substr(0, 20);
    if (!l["Parcela"].isNull()) k.parcela = static_cast<int>(l["Parcela"].asInt());
    k.troco = l["Troco"].asDecimal();
    // Rebuilds the amount handed over, the form the editor and TotalRecebido work with, since the
    // row stores it net of change.
    k.valor = l["Valor"].asDecimal() + k.troco;
    // One reason is kept when several apply: an issued boleto comes before a settled receivable,
    // and that before a closed cash cycle.
    if (l["Boleto"].asBool())
      k.bloqueio = "Contas a receber com boleto emitido.";
    else if (l["Quitada"].asBool())
      k.bloqueio = "Contas a receber consta como ja quitada.";
    else if (l["Fechado"].asBool())
      k.bloqueio = "Lancamento de caixa consta como ja fechado.";
    // The two TEF tests stand outside the chain above so that they replace whatever reason it
    // found.
    if (texto(l["Tef"]) == "S") k.bloqueio = "Este recebimento é uma operação TEF ativa.";
    if (texto(l["Tef"]) == kTefPendente) {
      k.bloqueio = kBloqueioTefPendente;
      k.pendente = true;
    }
    r.push_back(std::move(k));
  }
  return r;
}

// Reads without locking. Another workstation may save meanwhile, and the lines returned here are
// what grava later compares with the stored ones.
CargaPagamento CarregaPagamento(db::Connection& c, const std::string& documento, const std::string& numero) {
  const auto r = c.query("SELECT Total, Valor, Desconto, ST, Frete, Seguro, Outros, IPI FROM " + tabelaVenda(documento) +
                             " WHERE Documento = :pD AND Numero = :pN",
                         {{"pD", documento}, {"pN", numero}});
  if (r.empty()) throw RecusaPagamento(kVendaNaoLocalizada);
  CargaPagamento k;
  k.venda.totalVenda = r[0]["Valor"].asDecimal();
  k.venda.desconto = r[0]["Desconto"].asDecimal();
  // The increase is the sum of the tax, freight, insurance and other charge columns; it is for
  // display beside the total, which is read from its own column and not recomputed.
  for (const char* col : {"ST", "Frete", "Seguro", "Outros", "IPI"}) k.venda.acrescimo += r[0][col].asDecimal();
  k.venda.totalReceber = r[0]["Total"].asDecimal();
  k.linhas = LinhasGravadas(c, documento, numero);
  return k;
}

rtl::Decimal TotalRecebido(const std::vector<LinhaPagamento>& linhas) {
  rtl::Decimal s;
  for (const auto& l : linhas) s += l.valor;
  return s;
}

// The balance in the raw integer units of rtl::Decimal, not in currency. It is negative when more
// was handed over than is due.
std::int64_t SaldoRestante(const rtl::Decimal& totalReceber, const std::vector<LinhaPagamento>& linhas) {
  return (totalReceber - TotalRecebido(linhas)).raw();
}

// Gives the whole change to the last line: with 100.00 due and lines of 60.00 and 50.00, the last
// gets 10.00 of change and settles 40.00. Free lines are cleared first, so the function can run
// after every edit; locked lines keep the change they were stored with.
void DistribuiTroco(std::vector<LinhaPagamento>& linhas, const rtl::Decimal& totalReceber) {
  const rtl::Decimal troco = TotalRecebido(linhas) - totalReceber;
  for (auto& l : linhas)
    if (l.bloqueio.empty()) l.troco = {};
  // When the last line is locked, no line receives the change, since a locked row is not
  // rewritten.
  if (troco.isPositive() && !linhas.empty() && linhas.back().bloqueio.empty()) linhas.back().troco = troco;
}

// Full payment is tested first, so a sale with a total of zero is "T" even with nothing received.
// Otherwise nothing received gives an empty text and a part gives "P".
std::string StatusPagamento(const rtl::Decimal& totalReceber, const rtl::Decimal& recebido) {
  if (!(totalReceber - recebido).isPositive()) return "T";
  return recebido.isZero() ? "" : "P";
}

// Works out everything the save will write, so that instalments can be confirmed or cancelled
// before any row exists. It reads the database but changes nothing, and refuses a sale or payment
// type that is not found.
PlanoPagamento PlanejaPagamento(db::Connection& c, const PedidoPagamento& q) {
  PlanoPagamento p;
  p.pedido = q;
  const auto v = c.query("SELECT Cliente, Data, Vendedor, Placa, Veiculo FROM " + tabelaVenda(q.documento) +
                             " WHERE Documento = :pD AND Numero = :pN",
                         {{"pD", q.documento}, {"pN", q.numero}});
  if (v.empty()) throw RecusaPagamento(kVendaNaoLocalizada);
  p.cliente = inteiro(v[0]["Cliente"]);
  p.vendedor = inteiro(v[0]["Vendedor"]);
  p.data = v[0]["Data"].isNull() ? rtl::Date() : v[0]["Data"].asDate();
  const bool daVenda = q.origem.venda || q.origem.orcamento;
  p.comHistorico = (q.cfg.caixaVendaHistorico && daVenda) || (q.cfg.caixaFrenteHistorico && q.origem.frenteCaixa);
  if (p.comHistorico) {
    const std::string placa = texto(v[0]["Placa"]);
    if (!placa.empty()) {
      const std::string veiculo = texto(v[0]["Veiculo"]);
      // Keeps the first word of the vehicle's name: plate ABC1234 with "Gol 1.6" gives "ABC1234
      // Gol ". A name without a space is kept whole, and the trailing space separates it from what
      // is appended next.
      p.historico = placa + " " + veiculo.substr(0, veiculo.find(' ')) + " ";
    }
    if (p.cliente)
      p.historico += lib::RetornaValorCampo(c, "Nome", "tcli", "Controle", std::to_string(p.cliente)) + " ";
  }
  const bool caixa = (q.cfg.caixaVenda && daVenda) || (q.cfg.caixaFrente && q.origem.frenteCaixa);
  for (const auto& linha : q.linhas) {
    LinhaPlano l;
    l.linha = linha;
    // Read for locked lines as well, because grava needs the type's rate to count their fee again.
    const auto tipo = LeTipoPagamento(c, linha.tipoPagamento);
    if (!tipo) throw RecusaPagamento("O tipo de pagamento " + std::to_string(linha.tipoPagamento) +
                                     " não foi encontrado no cadastro.");
    l.tipo = *tipo;
    // A locked line gets no instalments and no cash flag; its rows already exist.
    if (linha.bloqueio.empty()) {
      const int n = linha.parcela.value_or(0);
      const rtl::Decimal base = liquidoDaLinha(linha);
      const rtl::Decimal liquido = base - taxaDaLinha(linha, l.tipo);
      // The first instalment falls diasPV days after the sale and each following one diasDV days
      // later: with 30 and 30, the third is due at 30 + 2 * 30 = 90 days.
      const auto vencimento = [&](int i) { return p.data.addDays(l.tipo.diasPV + (i - 1) * l.tipo.diasDV); };
      const bool receber = l.tipo.janela == "CONTAS" || l.tipo.janela == "BOLETO";
      if (n >= 1 && receber) {
        // Receivables share out the amount after the fee: 200.00 at a rate of 3 leaves 194.00,
        // which makes two instalments of 97.00.
        const auto partes = liquido.instalments(n, 2);
        for (int i = 1; i <= n; ++i)
          l.receber.push_back({i, n, vencimento(i), partes[static_cast<std::size_t>(i - 1)], {}, false});
        // Instalments of receivables are confirmed unless the type says "NAO", while those of
        // cards below are confirmed when it says "SIM"; an unset value therefore differs between
        // the two.
        l.confirmaParcelas = l.tipo.pedeDetalha != "NAO";
      } else if (n >= 1 && l.tipo.janela == "CARTAO") {
        // Gross and net are split separately so that each card row carries both: 300.00 at a rate
        // of 2 in three instalments gives 100.00 gross and 98.00 net in each.
        const auto brutos = base.instalments(n, 2);
        const auto liquidos = liquido.instalments(n, 2);
        for (int i = 1; i <= n; ++i) {
          const auto k = static_cast<std::size_t>(i - 1);
          l.cartao.push_back({i, n, vencimento(i), liquidos[k], brutos[k], false});
        }
        l.confirmaParcelas = l.tipo.pedeDetalha == "SIM";
        l.pedeCartao = l.tipo.pedeBandeira == "SIM";
      }
      // Independent of the instalments above: a line that creates receivables also enters the cash
      // book when its type has a credit account.
      l.lancaCaixa = caixa && l.tipo.contaCredito > 0 && l.tipo.ativo != "N";
    }
    p.linhas.push_back(std::move(l));
  }
  return p;
}

Gravacao GravaPagamento(db::Connection& c, const PlanoPagamento& plano, const rtl::DateTime& agora) {
  // A deadlock the server broke (it rolled the whole save back) is run again whole.
  for (int tentativa = 1;; ++tentativa) {
    try {
      return grava(c, plano, agora);
    } catch (const db::Error& e) {
      // The fifth deadlock in a row is reported as a failure, as is any other database error at
      // once. Refusals and named failures are not db::Error handling and reach the caller as
      // thrown by grava.
      if (!db::VitimaDeImpasse(e) || tentativa >= 5) throw FalhaPagamento("gravar recebimento", e.what());
    }
  }
}

namespace {
// A line not approved (still pending, or never flagged) goes with what it made; false
// when it is an approved TEF line or gone.
bool removeLinhaNaoAprovada(db::Connection& c, const std::string& documento, const std::string& numero,
                            std::int64_t recebimento) {
  // The flag is read under the row lock, so an approval cannot slip in between this test and the
  // deletions.
  const auto l = c.query("SELECT Tef FROM trecebimento WHERE Controle = :pC FOR UPDATE", {{"pC", recebimento}});
  if (l.empty() || texto(l[0]["Tef"]) == "S") return false;
  lib::ExcluiRecebimentoControle(c, recebimento, true);
  lib::ExcluiContaReceberRecebimento(c, documento, numero, recebimento, true);
  lib::ExcluiCartaoReceberRecebimento(c, documento, numero, recebimento, true);
  lib::ExcluiLancamentoCaixaRecebimento(c, documento, numero, recebimento, true);
  return true;
}
}  // namespace

// Settles one line whose operation did not end in a known approval. True means the line was
// removed and the sale's status recomputed; false means it is approved or no longer there, and
// stays as it is. The caller's hold on the line is dropped on every way out.
bool ConfereLinhaTEF(db::Connection& c, const std::string& documento, const std::string& numero,
                     std::int64_t recebimento) {
  // Declared before the transaction so that the hold is dropped after the commit or rollback, when
  // other sessions can see the final state of the line.
  struct Libera {
    db::Connection& c;
    std::int64_t r;
    ~Libera() {
      try {
        LiberaLinhaTEF(c, r);
      } catch (...) {
      }
    }
  } libera{c, recebimento};
  db::Transaction t(c);
  // The sale is locked before its line, the same order as in the save. If the sale no longer
  // exists the line is still removed, and the status update is skipped because AtualizaPgt throws
  // without a sale.
  const bool venda = TravaVenda(c, documento, numero);
  if (!removeLinhaNaoAprovada(c, documento, numero, recebimento)) return false;
  if (venda) AtualizaPgt(c, documento, numero);
  t.commit();
  return true;
}

// Recomputes Pgt from the stored lines and answers it. Call it inside a transaction, after the
// rows have changed, so that the row lock lasts until the status is committed with them.
std::string AtualizaPgt(db::Connection& c, const std::string& documento, const std::string& numero) {
  const std::string tabela = tabelaVenda(documento);
  const auto v = c.query("SELECT Total FROM " + tabela + " WHERE Documento = :pD AND Numero = :pN FOR UPDATE",
                         {{"pD", documento}, {"pN", numero}});
  if (v.empty()) throw db::Error("A venda não foi encontrada.");
  // Adds change back to compare what was handed over with the total. The explicit null test is
  // needed because in SQL a null Tef compared with a value is not true, which would drop every
  // ordinary line from the sum; COALESCE covers a sale without lines.
  const auto s = c.query("SELECT COALESCE(SUM(Valor), 0) + COALESCE(SUM(Troco), 0) AS Recebido FROM trecebimento "
                         "WHERE Documento = :pD AND Numero = :pN AND (Tef IS NULL OR Tef <> :pP)",
                         {{"pD", documento}, {"pN", numero}, {"pP", std::string(kTefPendente)}});
  const std::string pgt = StatusPagamento(v[0]["Total"].asDecimal(), s[0]["Recebido"].asDecimal());
  c.execute("UPDATE " + tabela + " SET Pgt = :pPgt WHERE Documento = :pD AND Numero = :pN",
            {{"pPgt", pgt.empty() ? db::Param(nullptr) : db::Param(pgt)}, {"pD", documento}, {"pN", numero}});
  return pgt;
}

// The lock lasts as long as the surrounding transaction, so one must be open. False means there is
// no such sale.
bool TravaVenda(db::Connection& c, const std::string& documento, const std::string& numero) {
  return !c.query("SELECT Numero FROM " + tabelaVenda(documento) +
                      " WHERE Documento = :pD AND Numero = :pN FOR UPDATE",
                  {{"pD", documento}, {"pN", numero}})
              .empty();
}

// Writes the entry the save left in caixaTEF. Without a credit account it does nothing and does
// not ask for an open cycle.
void LancaCaixaLinhaTEF(db::Connection& c, const std::string& documento, const std::string& numero,
                        std::int64_t recebimento, const CaixaLinhaTEF& l, const rtl::Time& hora) {
  if (l.conta <= 0) return;
  // The cycle is looked up again because the save did not check it for TEF lines and it may have
  // closed during the operation.
  const auto k = CicloAtualParaLancamento(c);
  if (!k || k->status != "Aberto")
    throw RecusaPagamento("Ciclo do caixa retornou com o status Fechado portanto não pode ser utilizado.");
  insereCaixa(c, documento, numero, l.conta, l.data, hora, l.credito, l.historico, k->controle, recebimento);
}

// The hold belongs to the session, not to a transaction, so it survives the commit of the save and
// covers the time the operation takes. Throws when another session has it.
void TravaLinhaTEF(db::Connection& c, std::int64_t recebimento) {
  if (!db::TomaTravaDaSessao(c, nomeTravaTEF(recebimento)))
    throw db::Error("A linha de pagamento TEF " + std::to_string(recebimento) + " está em uso por outra estação.");
}

void LiberaLinhaTEF(db::Connection& c, std::int64_t recebimento) {
  db::LiberaTravaDaSessao(c, nomeTravaTEF(recebimento));
}

// Clears pending lines whose session is gone and answers "documento numero" for each line removed,
// so a sale with two such lines appears twice. espera is the wait, in seconds, passed for each
// line's hold.
std::vector<std::string> ResolveLinhasTEFPendentes(db::Connection& c, int espera) {
  std::vector<std::string> resolvidas;
  // This list is read without locks, so it only names candidates; removeLinhaNaoAprovada checks
  // each one again under its row lock.
  const auto linhas = c.query("SELECT Controle, Documento, Numero FROM trecebimento WHERE Tef = :pP ORDER BY Controle",
                              {{"pP", std::string(kTefPendente)}});
  for (const auto& l : linhas) {
    const std::int64_t k = l["Controle"].asInt();
    const std::string documento = texto(l["Documento"]), numero = texto(l["Numero"]);
    // This session's own line is a payment under way here; a live session holds its own.
    if (db::TravaDaSessaoMinha(c, nomeTravaTEF(k))) continue;
    if (db::TravaDaSessaoComOutra(c, nomeTravaTEF(k), std::chrono::seconds(espera))) continue;
    if (!db::TomaTravaDaSessao(c, nomeTravaTEF(k))) continue;  // another resolver took it first
    try {
      // Each line has its own transaction, so a failure on a later line does not bring back those
      // already removed.
      db::Transaction t(c);
      const bool venda = TravaVenda(c, documento, numero);
      if (removeLinhaNaoAprovada(c, documento, numero, k)) {
        if (venda) AtualizaPgt(c, documento, numero);
        resolvidas.push_back(documento + " " + numero);
      }
      t.commit();
    } catch (...) {
      // By this point unwinding has ended the transaction, so the hold is released after the
      // rollback and the error still goes to the caller, leaving the remaining lines for another
      // run.
      LiberaLinhaTEF(c, k);
      throw;
    }
    LiberaLinhaTEF(c, k);
  }
  return resolvidas;
}

}  // namespace vendas
