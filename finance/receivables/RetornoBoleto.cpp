/*
 * Takes the titles a bank reports as paid, finds their receivables and settles those that qualify.
 * The titles are first copied out of the slip component, then ListaRetorno gives each one a line
 * with its receivable and situation, and QuitaRetorno walks those lines, settling each in its own
 * transaction. The situation found while listing is only a first filter: it is checked again on
 * the locked row, and the line is updated in place. QuitaRetornoComEspera does the same work on
 * another thread with its own connection, while the calling thread shows the progress.
 */
#include "finance/receivables/RetornoBoleto.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "boleto/RUDaBoleto.h"
#include "platform/db/db.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

namespace receber {

using rtl::Decimal;

namespace {

const Decimal kCem = Decimal::fromInt(100);

// Keeps the digits and drops the leading zeros, so "0012-3" becomes "123"; a text with no digit
// other than zero becomes empty. It serves as the common form of nosso números, agencies and
// accounts.
std::string semZeros(const std::string& nn) {
  std::string d;
  for (char ch : nn)
    if (ch >= '0' && ch <= '9') d += ch;
  const auto i = d.find_first_not_of('0');
  return i == std::string::npos ? std::string() : d.substr(i);
}

// The spellings of a number as the agreement's range stores it: the digits without
// leading zeros padded to every width a stored nosso número can have.
std::vector<std::string> grafias(const std::string& nn) {
  // "0012" is reduced to "12" and gives 16 spellings, from "12" up to 17 digits. No digits, or
  // more than 17, give none, and the title ends up as not located.
  const std::string d = semZeros(nn);
  std::vector<std::string> g;
  if (d.empty() || d.size() > 17) return g;
  for (std::size_t w = d.size(); w <= 17; ++w) g.push_back(std::string(w - d.size(), '0') + d);
  return g;
}

}  // namespace

std::vector<TituloPago> TitulosDoRetorno(boleto::TRUDaBoleto& b) {
  std::vector<TituloPago> r;
  boleto::TRUDaBancoClass& banco = b.Banco().BancoClass();
  for (int i = 0; i < b.ListadeBoletos().Count(); ++i) {
    const auto& t = b.ListadeBoletos()[i];
    // Titles without a received amount, such as those the bank only confirms or rejects, are not
    // payments and get no line.
    if (!t.ValorRecebido.isPositive()) continue;
    TituloPago p;
    p.nossoNumero = banco.NossoNumeroEmitido(t.NossoNumero());
    p.sacadoDoc = t.Sacado().CNPJCPF;
    p.valorDocumento = t.ValorDocumento();
    p.recebido = t.ValorRecebido;
    // The received amount stands in when no separate paid amount is given, so pago is positive for
    // every title listed here.
    p.pago = t.ValorPago.isPositive() ? t.ValorPago : t.ValorRecebido;
    p.multa = t.ValorOutrosCreditos;
    p.juros = t.ValorMoraJuros;
    // Without an occurrence date the payment date stays unset, and quitaLinha then leaves the
    // title alone.
    if (!t.DataOcorrencia.isNull()) p.pagamento = t.DataOcorrencia;
    r.push_back(p);
  }
  return r;
}

// Takes the ten characters after the first ten: "99999999990000001234" gives "0000001234". A
// number of ten characters or fewer gives an empty text, which matches no receivable.
std::string NossoNumeroDoBanco(const std::string& numeroBanco) {
  return numeroBanco.size() > 10 ? numeroBanco.substr(10, 10) : std::string();
}

const char* TextoSituacao(Situacao s) {
  switch (s) {
    case Situacao::NaoLocalizado: return "Não localizado";
    case Situacao::Quitado: return "Quitado";
    case Situacao::Baixado: return "Baixado";
    case Situacao::Divergente: return "Divergente";
    case Situacao::EmAberto: return "Em aberto";
  }
  return "";
}

ContaCobranca ContaDoCedente(boleto::TRUDaBoleto& b) {
  const auto& ced = b.Cedente();
  return {b.Banco().Numero(), ced.Agencia(), ced.Conta(), ced.Convenio};
}

// Returns one line per title, in the order of the titles, whether or not a receivable was found.
Retorno ListaRetorno(db::Connection& c, const std::vector<TituloPago>& titulos, const ContaCobranca& conta,
                     bool numeroDoBanco) {
  Retorno r;
  r.linhas.reserve(titulos.size());
  // The receivables of a block of titles are read in one query: every spelling of every
  // number of the block, the agreement's; of the rows of one number the one of the
  // highest `Numero` is the match.
  constexpr std::size_t kBloco = 200;
  for (std::size_t inicio = 0; inicio < titulos.size(); inicio += kBloco) {
    const std::size_t fim = std::min(titulos.size(), inicio + kBloco);
    std::vector<std::string> chaves;
    // The numbers already asked for in this block. A repeated number adds no parameters, yet each
    // of its titles still gets a line from the same receivable.
    std::unordered_set<std::string> pedidas;
    std::string in;
    // Agency and account are bound without leading zeros because the query strips them from the
    // stored side too: "00123" and "123" are the same account.
    db::Params p{{"pBanco", std::int64_t{conta.banco}},
                 {"pAgencia", semZeros(conta.agencia)},
                 {"pConta", semZeros(conta.conta)},
                 {"pCB", rtl::Trim(conta.convenio)}};
    std::size_t n = 0;
    for (std::size_t k = inicio; k < fim; ++k) {
      const auto& t = titulos[k];
      const auto g = grafias(numeroDoBanco ? NossoNumeroDoBanco(t.nossoNumero) : t.nossoNumero);
      // A key is pushed for every title, even an empty one, so that chaves[k - inicio] below still
      // belongs to titulos[k].
      chaves.push_back(g.empty() ? std::string() : semZeros(g.front()));
      if (g.empty() || !pedidas.insert(chaves.back()).second) continue;
      // Each spelling gets its own numbered parameter. A one-digit number has 17 of them, so a
      // full block binds at most 3400.
      for (const auto& grafia : g) {
        const std::string nome = "pNN" + std::to_string(n++);
        in += (in.empty() ? ":" : ", :") + nome;
        p.set(nome, grafia);
      }
    }
    db::Result m;
    std::unordered_map<std::string, std::size_t> casada;  // number -> its row in m
    // With no usable number in the block the IN list would be empty, which is not valid SQL, so
    // the query is skipped and every title of the block is not located.
    if (!in.empty()) {
      // The spellings are compared with the stored column as it is, rather than applying a
      // function to it. The outer join and the COALESCEs let a receivable without an agreement
      // through only when the agency, account and agreement searched for are empty as well.
      m = c.query("SELECT tcontasr.Controle, tcontasr.Documento, tcontasr.Numero, tcontasr.Vencimento, "
                  "tcontasr.Total, tcontasr.Quitacao, tcontasr.Baixada, tcontasr.NossoNumero, tcli.Nome FROM tcontasr "
                  "LEFT JOIN tcli ON tcli.Controle = tcontasr.Cliente LEFT JOIN tconveniobancario ON "
                  "tconveniobancario.Controle = tcontasr.ConvenioBancario WHERE tcontasr.NossoNumero IN (" +
                      in +
                      ") AND (tconveniobancario.Banco IS NULL OR tconveniobancario.Banco = :pBanco) AND TRIM(LEADING '0' "
                      "FROM COALESCE(tconveniobancario.Agencia, '')) = :pAgencia AND TRIM(LEADING '0' FROM "
                      "COALESCE(tconveniobancario.Conta, '')) = :pConta AND COALESCE(tconveniobancario.Convenio, '') "
                      "= :pCB",
                  p);
      for (std::size_t i = 0; i < m.size(); ++i) {
        // The stored number is reduced like the title's, so whichever spelling matched leads to
        // the same key.
        const auto [it, nova] = casada.emplace(semZeros(m[i]["NossoNumero"].asString()), i);
        if (!nova && m[i]["Numero"].asString() > m[it->second]["Numero"].asString()) it->second = i;
      }
    }
    for (std::size_t k = inicio; k < fim; ++k) {
      const auto& t = titulos[k];
      LinhaRetorno l;
      l.titulo = t;
      l.sacado = t.sacadoDoc;
      const auto achada = chaves[k - inicio].empty() ? casada.end() : casada.find(chaves[k - inicio]);
      if (achada == casada.end()) {
        l.situacao = Situacao::NaoLocalizado;
      } else {
        const auto& x = m[achada->second];
        l.controle = x["Controle"].asInt();
        // The customer's name replaces the payer's document when there is one; otherwise the
        // document stays as the identification.
        if (!x["Nome"].asString().empty()) l.sacado = x["Nome"].asString();
        l.documento = x["Documento"].asString();
        l.numero = x["Numero"].asString();
        if (!x["Vencimento"].isNull()) l.vencimento = x["Vencimento"].asDate();
        if (!x["Total"].isNull()) l.total = x["Total"].asDecimal();
        if (!x["Quitacao"].isNull()) l.quitacao = x["Quitacao"].asDate();
        const Decimal total = l.total.value_or(Decimal{});
        // The first condition that holds decides, so a settled receivable is shown as settled even
        // if it was also written off. With a total of 100.00, a payment of 99.99 is divergent,
        // while 100.00 or 102.50 leaves it open and ready to settle.
        l.situacao = l.quitacao                              ? Situacao::Quitado
                     : !x["Baixada"].isNull()                ? Situacao::Baixado
                     : !Corta2(t.pago).isPositive()          ? Situacao::EmAberto
                     : Corta2(total) > Corta2(t.pago)        ? Situacao::Divergente
                                                             : Situacao::EmAberto;
      }
      // The sum covers every title of the return, including those not located.
      r.soma += t.pago;
      r.linhas.push_back(std::move(l));
    }
  }
  return r;
}

namespace {

// The outcome of one line. Only CaixaFechado ends the run; Nenhuma means the line was passed over
// and the next one follows.
enum class Quitacao { Nenhuma, Quitada, CaixaFechado };

// Settles one listed row in its own transaction when it qualifies, adding it to `s`.
Quitacao quitaLinha(db::Connection& c, LinhaRetorno& l, const OpcoesCaixa& caixa, const rtl::Time& hora,
                    bool exigeTitulo, ResumoRetorno& s) {
  // A line without a receivable cannot be settled, and a divergent one paid less than is owed. A
  // written-off one passes here and is refused below only when exigeTitulo is set.
  if (l.controle == 0 || l.situacao == Situacao::Quitado || l.situacao == Situacao::NaoLocalizado ||
      l.situacao == Situacao::Divergente)
    return Quitacao::Nenhuma;
  const Decimal pago = l.titulo.pago.round(2);
  if (!pago.isPositive() || !l.titulo.pagamento) return Quitacao::Nenhuma;
  // In this mode the payment must also reach the value of the title itself: 99.00 for a title of
  // 100.00 is not settled, even if the receivable's total is lower.
  if (exigeTitulo && (l.situacao == Situacao::Baixado || pago < l.titulo.valorDocumento.round(2)))
    return Quitacao::Nenhuma;
  db::Transaction t(c);
  // The row stays locked until the transaction ends, so nobody else can settle it between this
  // check and the update.
  const auto x = c.query("SELECT Numero, Valor, Juros, ValorJuros, Total, Quitacao, Recorrente FROM tcontasr WHERE "
                         "Controle = :pC FOR UPDATE",
                         {{"pC", l.controle}});
  if (x.empty()) return Quitacao::Nenhuma;
  if (!x[0]["Quitacao"].isNull()) {
    // Settled meanwhile by another workstation or run: shown as it is, not again.
    l.situacao = Situacao::Quitado;
    l.quitacao = x[0]["Quitacao"].asDate();
    return Quitacao::Nenhuma;
  }
  const Decimal valor = x[0]["Valor"].asDecimal(), total = x[0]["Total"].asDecimal();
  // The total is compared again because the receivable may have changed since it was listed.
  if (Corta2(total) > Corta2(pago)) {
    l.situacao = Situacao::Divergente;
    return Quitacao::Nenhuma;
  }
  const Decimal referencia = exigeTitulo ? l.titulo.valorDocumento.round(2) : total.round(2);
  Decimal juros = x[0]["Juros"].asDecimal(), valorJuros = x[0]["ValorJuros"].asDecimal();
  // Anything paid above the reference is recorded as interest on the original value. With valor
  // 100.00, total 100.00 and 102.50 paid, juros becomes 102.50 * 100 / 100.00 - 100 = 2.50 percent
  // and valorJuros 2.50. A zero value keeps the stored percentage, as it cannot be divided by.
  // When the payment does not exceed the reference, the stored interest stays.
  if (pago > referencia) {
    if (!valor.isZero()) juros = pago.times(kCem, 4).dividedBy(valor, 2) - kCem;
    valorJuros = pago - valor;
  }
  c.execute("UPDATE tcontasr SET Juros = :pJuros, ValorJuros = :pValorJuros, Total = :pTotal, Quitacao = :pQuitacao "
            "WHERE Controle = :pC",
            {{"pJuros", juros.sql()},
             {"pValorJuros", valorJuros.sql()},
             {"pTotal", pago.sql()},
             {"pQuitacao", *l.titulo.pagamento},
             {"pC", l.controle}});
  // Runs inside the same transaction, so the settlement and its cash entry are committed together.
  // On refusal the function returns without committing the update above.
  if (!LancaCaixaContaR(c, x[0]["Numero"].asString(), caixa, hora)) return Quitacao::CaixaFechado;
  // A null, zero or negative Recorrente is treated as an ordinary receivable; only a positive one
  // advances a contract.
  const std::int64_t recorrente = x[0]["Recorrente"].isNull() ? 0 : x[0]["Recorrente"].asInt();
  Avanco a;
  if (recorrente > 0) a = AvancaContrato(c, recorrente);
  t.commit();
  // The line changes only after the commit, so the list does not show as settled a receivable
  // whose transaction failed.
  l.situacao = Situacao::Quitado;
  l.quitacao = l.titulo.pagamento;
  // The counters are exclusive: a receivable from a contract is counted among the contracts or
  // leaves a notice, never among quitadas. somaQuitadas adds the total read before the update, so
  // interest paid on top is not in it.
  if (recorrente <= 0) {
    ++s.quitadas;
    s.somaQuitadas += total;
  } else if (a.mensal) {
    ++s.contratos;
    s.somaContratos += a.valor;
  } else {
    s.avisos.push_back("Recorrente encontrada com frequencia diferente de Mensal.");
  }
  return Quitacao::Quitada;
}

}  // namespace

// Stops at the first closed cash and reports it in recusa. Lines settled before that stay settled,
// since each was committed on its own, and the summary still counts them.
ResumoRetorno QuitaRetorno(db::Connection& c, Retorno& r, const OpcoesCaixa& caixa, const rtl::Time& hora,
                           bool exigeTitulo, const AoQuitarTitulo& aCadaTitulo) {
  ResumoRetorno s;
  AndamentoRetorno a;
  a.listadas = r.linhas.size();
  // The same few statements run for every title, each in its own transaction: the
  // connection prepares them once for the whole return.
  for (auto& l : r.linhas) {
    const Quitacao q = quitaLinha(c, l, caixa, hora, exigeTitulo, s);
    if (q == Quitacao::CaixaFechado) {
      s.recusa = kCaixaFechado;
      return s;
    }
    // Lines passed over count as seen too, so the progress reaches listadas at the end of a full
    // run, while quitados and pago grow only with real settlements.
    ++a.vistas;
    if (q == Quitacao::Quitada) {
      ++a.quitados;
      a.pago += l.titulo.pago.round(2);
    }
    if (aCadaTitulo) aCadaTitulo(a);
  }
  return s;
}

std::string TextoAndamento(const AndamentoRetorno& a) {
  const auto n = [](std::size_t v) { return Decimal::fromInt(static_cast<std::int64_t>(v)).display(0); };
  return "Títulos quitados: " + n(static_cast<std::size_t>(a.quitados)) + " de " + n(a.listadas) +
         " - Valor pago: " + a.pago.display(2);
}

// The worker changes r by reference, so nothing else may use it until this returns.
ResumoRetorno QuitaRetornoComEspera(const db::ConnectParams& conexao, Retorno& r, const OpcoesCaixa& caixa,
                                    const rtl::Time& hora, bool exigeTitulo) {
  auto espera = ui::openWait("Quitando contas a receber aguarde...");
  // What the run has done so far, from its thread, shown by this one.
  std::mutex m;
  AndamentoRetorno feito;
  feito.listadas = r.linhas.size();
  bool novo = true;
  // Copies the progress under the lock and draws after releasing it, so the worker never waits for
  // the window. The flag skips the drawing when nothing has changed since the last call.
  const auto mostra = [&] {
    AndamentoRetorno a;
    {
      std::lock_guard g(m);
      if (!novo) return;
      novo = false;
      a = feito;
    }
    espera->setDetail(TextoAndamento(a));
    espera->setProgress(static_cast<int>(a.vistas), static_cast<int>(a.listadas));
  };
  mostra();
  auto s = ui::EmSegundoPlano(
      [&] {
        // The connection is opened inside the worker and used only there, which leaves the
        // caller's own connection out of the run.
        db::Connection c;
        c.connect(conexao);
        return QuitaRetorno(c, r, caixa, hora, exigeTitulo, [&](const AndamentoRetorno& a) {
          std::lock_guard g(m);
          feito = a;
          novo = true;
        });
      },
      mostra);
  // The last lines may finish after the last periodic display, so the final state is shown once
  // more.
  mostra();
  return s;
}

// An empty text means that nothing was settled and no contract advanced, so there is no success to
// announce. listadas is the number of titles listed, not of those settled.
std::string TextoResumo(const ResumoRetorno& s, std::size_t listadas) {
  if (s.quitadas == 0 && s.contratos == 0) return {};
  return "Quitações realizadas com sucesso.\r\rQuantidade de cobranças listadas: " + std::to_string(listadas) +
         ".\r\rQuantidade de contas a receber quitadas com sucesso: " + std::to_string(s.quitadas) +
         ".\r\rValor total das contas a receber quitadas com sucesso: " + s.somaQuitadas.display(2) +
         ".\r\rQuantidade de contratos atualizados com sucesso: " + std::to_string(s.contratos) +
         ".\r\rValor total dos contratos atualizados com sucesso: " + s.somaContratos.display(2) + ".";
}

}  // namespace receber
