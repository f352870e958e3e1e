/*
 * Runs the cash desk from opening to closing on the newest cycle row, which the database holds as
 * the shared state between workstations. Opening and closing take the save lock, start a
 * transaction, read that row again with a row lock, and only then check and write. Entries carry
 * their cycle's key, so the totals are summed from them by that key, both for the closing's checks
 * and for what it stores. Settings read as text decide which accounts count as cash and which
 * rules apply. The report is built from the cycle row and its entries, so it can be run again
 * later.
 */
#include "sales/CicloCaixa.h"

#include "sales/GravaPagamento.h"

#include <set>

#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "lib/validators.h"
#include "platform/rtl/format.h"
#include "platform/db/db.h"
#include "screens/GravacaoRegistro.h"

namespace vendas {

namespace {

std::string config(db::Connection& c, const char* chave) { return lib::RetornaConfiguracao(c, chave); }


// Date and time sit in separate columns. A null one leaves its half at the default, so the closing
// stamp of an open cycle has a null date, which callers test before comparing.
rtl::DateTime momento(const db::Field& data, const db::Field& hora) {
  rtl::DateTime d;
  if (!data.isNull()) d.date = data.asDate();
  if (!hora.isNull()) d.time = rtl::parseIsoTime(hora.asString());
  return d;
}

// The keys a setting lists, "3,5, 7": whole numbers only; anything else is left out.
std::set<std::int64_t> chaves(const std::string& lista) {
  std::set<std::int64_t> r;
  std::size_t i = 0;
  // The bound includes the end of the text, so an empty list makes one pass with an empty piece
  // and adds nothing. "3,5, 7" gives 3, 5 and 7 after the blanks are cut; "3,x" gives just 3.
  // Pieces over ten digits are dropped before std::stoll, so the conversion cannot overflow.
  while (i <= lista.size()) {
    std::size_t j = lista.find(',', i);
    if (j == std::string::npos) j = lista.size();
    std::string t = lista.substr(i, j - i);
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    if (!t.empty() && t.size() < 11 && t.find_first_not_of("0123456789") == std::string::npos) r.insert(std::stoll(t));
    i = j + 1;
  }
  return r;
}

// With `trava` the newest row is locked for update, which lasts only as long as the caller's
// transaction, so one must already be open.
std::optional<Ciclo> leCiclo(db::Connection& c, bool trava) {
  const auto r = c.query(
      std::string("SELECT Controle, Status, UsuarioAbertura, DataAbertura, HoraAbertura, DataFechamento, "
                  "HoraFechamento FROM tcaixaabertfecham ORDER BY Controle DESC LIMIT 1") +
      (trava ? " FOR UPDATE" : ""));
  if (r.empty()) return std::nullopt;
  Ciclo k;
  k.controle = r[0]["Controle"].asInt();
  k.status = r[0]["Status"].asString();
  k.usuarioAbertura = r[0]["UsuarioAbertura"].isNull() ? 0 : r[0]["UsuarioAbertura"].asInt();
  k.abertura = momento(r[0]["DataAbertura"], r[0]["HoraAbertura"]);
  k.fechamento = momento(r[0]["DataFechamento"], r[0]["HoraFechamento"]);
  return k;
}

// A cash-book entry of the desk itself ("CXA"), with its CX and CXA numbers.
void lancaCaixa(db::Connection& c, std::int64_t conta, const rtl::DateTime& quando, std::optional<rtl::Decimal> credito,
                std::optional<rtl::Decimal> debito, const char* historico, std::int64_t ciclo) {
  const std::string numero = lib::RetornaNumeroSequencial(c, "tcaixa", "Documento", "CX");
  const std::string origem = lib::RetornaNumeroSequencial(c, "tcaixa", "DocOrigem", "CXA");
  // Throwing, rather than returning, takes the caller out before its commit, so no cycle is opened
  // or closed with its cash entry missing.
  if (numero.empty() || origem.empty()) throw db::Error("numeração do lançamento de caixa indisponível");
  c.execute("INSERT INTO tcaixa (Conta, Documento, Numero, DocOrigem, NumOrigem, Data, Hora, Credito, Debito, "
            "Historico, CaixaAbertFecham) VALUES (:pConta, 'CX', :pNumero, 'CXA', :pNumOrigem, :pData, :pHora, "
            ":pCredito, :pDebito, :pHistorico, :pCiclo)",
            {{"pConta", conta},
             {"pNumero", numero},
             {"pNumOrigem", origem},
             {"pData", quando.date},
             {"pHora", rtl::toIsoText(quando.time)},
             {"pCredito", credito ? db::Param(credito->sql()) : db::Param(nullptr)},
             {"pDebito", debito ? db::Param(debito->sql()) : db::Param(nullptr)},
             {"pHistorico", std::string(historico)},
             {"pCiclo", ciclo}});
}

}  // namespace

std::optional<Ciclo> CicloAtual(db::Connection& c) { return leCiclo(c, false); }

std::string StatusDoCaixa(db::Connection& c) {
  const auto k = CicloAtual(c);
  return k ? k->status : std::string();
}

bool CicloDiario(db::Connection& c) {
  // The hour is kept as two digits and completed here: "22" is tested as "22:00", while "8" fails
  // on its length and turns the rule off.
  const std::string h = config(c, "DefiniHorarioToleranciaFechamentoCaixa");
  return config(c, "AberturaFechamentoCaixaObrCicloDiario") == "SIM" && h.size() == 2 && lib::ValidaHora(h + ":00");
}

PropostaAbertura PropoeAbertura(db::Connection& c, const rtl::Date& hoje) {
  PropostaAbertura p;
  const std::string suprimento = config(c, "DefiniContaCaixaSuprimentoDinheiro");
  // The float needs one account. A blank setting or a list such as "3,5" leaves contaSuprimento at
  // 0, and AbreCaixa then refuses a positive float.
  if (chaves(suprimento).size() == 1) {
    const auto r = c.query("SELECT Controle, Nome FROM tcaixaconta WHERE Controle = :pC", {{"pC", suprimento}});
    if (!r.empty()) {
      p.contaSuprimento = r[0]["Controle"].asInt();
      p.nomeContaSuprimento = r[0]["Nome"].asString();
    }
  }
  const std::string reaproveita = config(c, "DefiniContaCaixaSangriaDinheiroReaproveita");
  const auto ultimo = c.query("SELECT Conta, Debito FROM tcaixa ORDER BY Controle DESC LIMIT 1");
  // The float is carried over only when the very last cash-book entry was booked on the configured
  // account; any entry made after the bleed stops it. The keys are compared as text, so a setting
  // of "07" does not match account 7.
  if (!ultimo.empty() && !reaproveita.empty() && !ultimo[0]["Conta"].isNull() &&
      std::to_string(ultimo[0]["Conta"].asInt()) == reaproveita) {
    p.fundo = ultimo[0]["Debito"].asDecimal();
    p.reaproveitado = true;
    p.obs = "Suprimento de fundo de caixa veio reaproveitado automaticamente da sangria realizada no ultimo "
            "fechamento do caixa.";
  }
  const auto k = CicloAtual(c);
  if (CicloDiario(c) && k && !k->fechamento.date.isNull() && hoje > k->fechamento.date)
    p.carimboFixo = rtl::DateTime{hoje, {0, 0, 0, 0}};
  return p;
}

ResultadoAbertura AbreCaixa(db::Connection& c, const Abertura& a) {
  ResultadoAbertura res;
  acesso::TravaGravacao trava(c, "tcaixaabertfecham", "o ciclo do caixa");
  db::Transaction t(c);
  const auto anterior = leCiclo(c, true);
  // Read after the lock, so an opening just committed by another workstation is seen here. Any
  // status other than "Fechado" refuses.
  if (anterior && anterior->status != "Fechado") {
    res.recusa = "O Caixa ja esta aberto.";
    return res;
  }
  // Worked out again inside the transaction, for the float's account only; the amount booked and
  // the note stored are the ones the caller passed in `a`.
  const auto proposta = PropoeAbertura(c, a.quando.date);
  if (a.fundo.isPositive() && proposta.contaSuprimento == 0) {
    res.recusa = "A Conta do Caixa (Suprimento) tem que ser definida na central de configuração.";
    return res;
  }
  const auto r = c.execute(
      "INSERT INTO tcaixaabertfecham (UsuarioAbertura, DataAbertura, HoraAbertura, Status, Obs) VALUES (:pU, :pD, "
      ":pH, 'Aberto', :pObs)",
      {{"pU", a.usuario},
       {"pD", a.quando.date},
       {"pH", rtl::toIsoText(a.quando.time)},
       {"pObs", a.obs.empty() ? db::Param(nullptr) : db::Param(a.obs)}});
  res.ciclo = static_cast<std::int64_t>(r.lastInsertId);
  // A daily cycle takes in the day's entries booked before it opened.
  if (CicloDiario(c) && anterior && !anterior->fechamento.date.isNull() && a.quando.date > anterior->fechamento.date)
    c.execute("UPDATE tcaixa SET CaixaAbertFecham = :pC WHERE Data = :pD", {{"pC", res.ciclo}, {"pD", a.quando.date}});
  if (a.fundo.isPositive()) {
    lancaCaixa(c, proposta.contaSuprimento, a.quando, a.fundo, std::nullopt,
               "[Lancamento gerado automaticamente a partir da abertura de caixa]", res.ciclo);
    res.suprimento = true;
  }
  t.commit();
  return res;
}

TotaisCaixa TotaisDoCiclo(db::Connection& c, std::int64_t ciclo) {
  TotaisCaixa t;
  // One pass fills both pairs of totals. If a listed account has credit 300 and debit 50 and an
  // unlisted one has credit 200, the overall credit is 500 and the cash balance is 250. The inner
  // join leaves out entries whose account does not exist.
  const auto especie = chaves(config(c, "DefiniContaCaixaMovIntegralDinheiro"));
  const auto r = c.query(
      "SELECT tcaixaconta.Controle, tcaixaconta.Nome, SUM(tcaixa.Credito) AS CreditoTotal, SUM(tcaixa.Debito) AS "
      "DebitoTotal FROM tcaixa JOIN tcaixaconta ON tcaixa.Conta = tcaixaconta.Controle WHERE tcaixa.CaixaAbertFecham "
      "= :pC GROUP BY tcaixaconta.Controle, tcaixaconta.Nome ORDER BY tcaixaconta.Nome, tcaixaconta.Controle",
      {{"pC", ciclo}});
  for (const auto& l : r) {
    TotalConta k{l["Controle"].asInt(), l["Nome"].asString(), l["CreditoTotal"].asDecimal(), l["DebitoTotal"].asDecimal()};
    t.credito += k.credito;
    t.debito += k.debito;
    if (especie.count(k.conta)) {
      t.creditoDinheiro += k.credito;
      t.debitoDinheiro += k.debito;
    }
    t.contas.push_back(std::move(k));
  }
  return t;
}

std::vector<std::pair<std::int64_t, std::string>> ContasSangria(db::Connection& c) {
  auto listadas = chaves(config(c, "DefiniContaCaixaSangriaDinheiro"));
  // chaves() accepts 0 as a key, so it is removed here. A setting of "0" then counts as an empty
  // list, and the loop below falls back to the accounts of type "D".
  listadas.erase(0);
  std::vector<std::pair<std::int64_t, std::string>> r;
  for (const auto& l : c.query("SELECT Controle, Nome, Tipo FROM tcaixaconta WHERE Ativo IS NULL ORDER BY Nome")) {
    const std::int64_t k = l["Controle"].asInt();
    if (listadas.empty() ? l["Tipo"].asString() == "D" : listadas.count(k) > 0) r.emplace_back(k, l["Nome"].asString());
  }
  return r;
}

rtl::DateTime CarimboFechamento(db::Connection& c, const Ciclo& ciclo, const rtl::DateTime& agora) {
  // Puts a late closing back on the day before it is made: a cycle opened on the 5th and closed on
  // the 6th at 08:00 is stamped the 5th at 23:59:59. One opened on the 3rd and closed on the 6th
  // also gets the 5th.
  if (CicloDiario(c) && !ciclo.abertura.date.isNull() && agora.date > ciclo.abertura.date)
    return {agora.date.addDays(-1), {23, 59, 59, 0}};
  return agora;
}

bool FechamentoDiarioExigido(db::Connection& c, const Ciclo& ciclo, const rtl::DateTime& agora, int papel) {
  if (ciclo.status != "Aberto" || !(agora.date > ciclo.abertura.date)) return false;
  // Reads the setting itself rather than CicloDiario, so a malformed tolerance hour does not lift
  // the duty to close.
  if (config(c, "AberturaFechamentoCaixaObrCicloDiario") != "SIM") return false;
  const bool completo =
      lib::RetornaValorCampo(c, "AcessoCompleto", "tpapel", "Controle", std::to_string(papel)) == "S";
  return !completo || config(c, "AberturaFechamentoCaixaObrCicloDiarioAdm") == "SIM";
}

bool EncerraAoSairSemFechar(db::Connection& c, const Ciclo& ciclo, const rtl::DateTime& agora, int papel) {
  if (!FechamentoDiarioExigido(c, ciclo, agora, papel)) return false;
  const std::string h = config(c, "DefiniHorarioToleranciaFechamentoCaixa");
  // With "02", leaving at 01:30 on the next day is still allowed and at 02:00 it is not. An hour
  // that makes no valid time gives no tolerance, so the answer is then true at once.
  if (h.size() == 2 && lib::ValidaHora(h + ":00") && agora.time < rtl::parseIsoTime(h + ":00:00")) return false;
  return true;
}

std::string VendaSemPagamento(db::Connection& c, bool balcao, const rtl::DateTime& inicio, const rtl::DateTime& fim) {
  // The plain date range is the one the (Data, Hora) index reads; the stamps then cut the
  // first and last day to the cycle's hours. The lowest number is taken from the rows of
  // the range (walking the numbers in order instead reads every older sale first).
  const auto r = c.query(std::string("SELECT MIN(Numero) AS Numero FROM ") + (balcao ? "tbalc" : "tvenda") +
                             " WHERE Data >= :pDI AND Data <= :pDF AND TIMESTAMP(Data, Hora) >= :pI AND "
                             "TIMESTAMP(Data, Hora) <= :pF AND (Pgt <> 'T' OR Pgt IS NULL)",
                         {{"pDI", inicio.date}, {"pDF", fim.date}, {"pI", inicio}, {"pF", fim}});
  return r.empty() || r[0]["Numero"].isNull() ? std::string() : r[0]["Numero"].asString();
}

ResultadoFechamento FechaCaixa(db::Connection& c, const Fechamento& f) {
  ResultadoFechamento res;
  // Returns a copy of `res` with fechado still false, so anything a gate has to report, such as
  // the unpaid document's number, must be set before the call. Every use returns before the
  // commit.
  const auto recusa = [&](std::string texto, const char* campo = "") {
    res.recusa = std::move(texto);
    res.campo = campo;
    return res;
  };
  acesso::TravaGravacao trava(c, "tcaixaabertfecham", "o ciclo do caixa");
  db::Transaction t(c);
  // The cycle row stays locked to the commit: a second workstation closing it waits and
  // then finds it closed.
  const auto ciclo = leCiclo(c, true);
  // The key is compared as well as the status, so a screen still showing an older cycle cannot
  // close the one opened since.
  if (!ciclo || ciclo->controle != f.ciclo || ciclo->status != "Aberto") return recusa("O Caixa ja esta fechado.");
  // A card line still waiting for its approval is neither paid nor undone: the closing
  // waits for it. Opening that sale's payment resolves a line its workstation left.
  if (const auto p = c.query("SELECT Documento, Numero FROM trecebimento WHERE Tef = :pP ORDER BY Documento, Numero "
                             "LIMIT 1",
                             {{"pP", std::string(kTefPendente)}});
      !p.empty()) {
    res.docSemPagamento = p[0]["Documento"].asString();
    res.numSemPagamento = p[0]["Numero"].asString();
    return recusa("Existe recebimento TEF aguardando a aprovação do cartão na venda " + res.docSemPagamento + " " +
                      res.numSemPagamento + ", conclua o pagamento dela antes de fechar o caixa.",
                  "BotaoConfirma");
  }
  const TotaisCaixa antes = TotaisDoCiclo(c, f.ciclo);
  if (antes.contas.empty() && config(c, "LancamentoCaixaFechaSemLancamento") == "NAO")
    return recusa("Não existe nenhum lançamento neste clico do caixa para ser fechado, entre em contato com o suporte "
                  "para fazer o treinamento e aprender a utilizar o caixa.");
  // Taken before the bleed is written, as the bleed itself would change the balance. A positive
  // balance needs an account to go to, a zero balance closes without a bleed, and a negative one
  // passes unless its setting is "NAO".
  const rtl::Decimal sangria = antes.saldoDinheiro();
  if (sangria.isPositive() && f.contaSangria <= 0) return recusa("A Conta do Caixa tem que ser preenchida.", "DbContaSangria");
  if (sangria.isNegative() && config(c, "LancamentoCaixaFechaSaldoDinheiroNegativo") == "NAO")
    return recusa("O Saldo de dinheiro em especie não pode ser negativo.", "BotaoCancela");
  // The note must be longer than five bytes, and only when there is cash to bleed and the setting
  // asks for it.
  if (sangria.isPositive() && f.obs.size() <= 5 &&
      config(c, "FechamentoCaixaObrNumeroComprovDepSangriaDinheiro") == "SIM")
    return recusa("Digite no campo de observação o numero do comprovante do deposito bancario ou o nome da pessoa do "
                  "financeiro a quem foi entregue os valores em especie referente a esta sangria final de fechamento "
                  "do caixa.",
                  "MemoObs");
  // Sales of the cycle's window whose payment was not informed; counter sales are read
  // in their own table and named by their own kind.
  for (const auto& [chave, balcao, doc] : {std::tuple{"PermiteFechaCaixaSemPgtVendaInformado", false, "NC"},
                                           {"PermiteFechaCaixaSemPgtVendaBalcaoInformado", true, "BC"}}) {
    // Only an explicit "NAO" turns the check on; a blank setting lets the cycle close. The window
    // runs from the opening stamp to the closing stamp, so a closing put back to 23:59:59 of the
    // day before leaves out today's sales.
    if (config(c, chave) != "NAO") continue;
    const std::string numero = VendaSemPagamento(c, balcao, ciclo->abertura, f.quando);
    if (!numero.empty()) {
      res.docSemPagamento = doc;
      res.numSemPagamento = numero;
      return recusa("Existe venda sem informação do pagamento recebido.", "BotaoConfirma");
    }
  }
  // Written before the totals are summed again below, so the stored and returned totals include
  // the bleed, unlike `antes`.
  if (sangria.isPositive()) {
    lancaCaixa(c, f.contaSangria, f.quando, std::nullopt, sangria,
               "[Lancamento gerado automaticamente a partir do fechamento de caixa]", f.ciclo);
    res.sangria = true;
    res.valorSangria = sangria;
  }
  const auto u = c.execute(
      "UPDATE tcaixaabertfecham SET UsuarioFechamento = :pU, DataFechamento = :pD, HoraFechamento = :pH, Status = "
      "'Fechado', Obs = :pObs WHERE Controle = :pC AND Status = 'Aberto'",
      {{"pU", f.usuario},
       {"pD", f.quando.date},
       {"pH", rtl::toIsoText(f.quando.time)},
       {"pObs", f.obs.empty() ? db::Param(nullptr) : db::Param(f.obs)},
       {"pC", f.ciclo}});
  // The status in the WHERE is a second guard: if no row changed, the function returns without a
  // commit and the bleed entry above is not kept.
  if (u.affectedRows != 1) return recusa("O Caixa ja esta fechado.");
  res.totais = TotaisDoCiclo(c, f.ciclo);
  for (const auto& k : res.totais.contas)
    c.execute("INSERT INTO tcaixatotalizadores (CaixaAbertFecham, Conta, Credito, Debito) VALUES (:pC, :pConta, "
              ":pCr, :pDb)",
              {{"pC", f.ciclo},
               {"pConta", k.conta},
               {"pCr", k.credito.isPositive() ? db::Param(k.credito.sql()) : db::Param(nullptr)},
               {"pDb", k.debito.isPositive() ? db::Param(k.debito.sql()) : db::Param(nullptr)}});
  t.commit();
  // Set only after the commit, so a statement or commit that throws never reports a closed cycle.
  res.fechado = true;
  return res;
}

std::optional<acesso::Listagem> RelatorioFechamento(db::Connection& c, std::int64_t ciclo) {
  // The user table is joined twice, once for each end of the cycle. Left joins keep the row when a
  // user is missing, as for the closing user of a cycle still open.
  const auto r = c.query(
      "SELECT tcaixaabertfecham.*, ua.Nome AS NomeAbertura, uf.Nome AS NomeFechamento FROM tcaixaabertfecham LEFT JOIN "
      "tusuario AS ua ON ua.Controle = tcaixaabertfecham.UsuarioAbertura LEFT JOIN tusuario AS uf ON uf.Controle = "
      "tcaixaabertfecham.UsuarioFechamento WHERE tcaixaabertfecham.Controle = :pC",
      {{"pC", ciclo}});
  if (r.empty()) return std::nullopt;
  // Joins date, time and user name into one text. Without a date both date and time are left out,
  // so an open cycle does not show a made-up closing hour.
  const auto quando = [&](const char* data, const char* hora, const char* nome) {
    const rtl::DateTime d = momento(r[0][data], r[0][hora]);
    return (d.date.isNull() ? std::string() : rtl::FormatDateTime(rtl::kShortDateFormat, d.date) + " " +
                                                  rtl::FormatDateTime(rtl::kLongTimeFormat, d.time)) +
           " " + r[0][nome].asString();
  };
  // Summed from the entries at the time of printing, not read from the totals stored at the
  // closing.
  const TotaisCaixa t = TotaisDoCiclo(c, ciclo);
  const auto rs = [](const rtl::Decimal& d) { return "R$ " + d.display(2); };
  acesso::Listagem l;
  l.relatorio = "TF_RCaixaFechamento";
  l.titulo = "Relatorio de Fechamento do Caixa - Ciclo do caixa numero: " + std::to_string(ciclo);
  l.colunas = {"Controle", "Conta", "Crédito", "Débito"};
  // One row per account: the record count under the summary counts the accounts; the
  // totals, the cash-money box and the cycle's stamps are the summary's lines.
  for (const auto& k : t.contas)
    l.linhas.push_back({std::to_string(k.conta), k.nome, k.credito.display(2), k.debito.display(2)});
  l.totais = {"Totais =====> " + rs(t.credito) + "  " + rs(t.debito),
              "Diferença =====> " + rs(t.diferenca()),
              "Totais de dinheiro em especie: Totais =====> " + rs(t.creditoDinheiro) + "  " + rs(t.debitoDinheiro) +
                  "  Diferença =====> " + rs(t.saldoDinheiro()),
              "Abertura: " + quando("DataAbertura", "HoraAbertura", "NomeAbertura"),
              "Fechamento: " + quando("DataFechamento", "HoraFechamento", "NomeFechamento"),
              "Observação: " + r[0]["Obs"].asString()};
  return l;
}

std::optional<Ciclo> CicloAtualParaLancamento(db::Connection& c) {
  // The share lock lets several writers book entries at once, yet conflicts with the FOR UPDATE
  // read in FechaCaixa and AbreCaixa. Outside a transaction it would not last until the entry is
  // written.
  const auto r = c.query("SELECT Controle, Status FROM tcaixaabertfecham ORDER BY Controle DESC LIMIT 1 LOCK IN SHARE "
                         "MODE");
  if (r.empty()) return std::nullopt;
  // Only the key and the status are filled; the stamps and the user keep their defaults, so this
  // result does not suit functions that read the opening date, such as CarimboFechamento.
  Ciclo k;
  k.controle = r[0]["Controle"].asInt();
  k.status = r[0]["Status"].asString();
  return k;
}

}  // namespace vendas
