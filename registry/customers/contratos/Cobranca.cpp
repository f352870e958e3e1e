/*
 * Bills a list of contracts one at a time, each in its own database transaction, and adds up the
 * results. GeraCobranca drops rows whose term is over or whose frequency is not monthly, reads the
 * SMS count from the central database, then has lanca write the receivable and, where a slip is
 * possible, its number. Only after that commit is the central counter lowered and the slip issued
 * through emiteBoleto, so a failure there leaves the receivable in place. The slip environment is
 * shared by the whole run, which puts its own wait screen and print step on it.
 */
#include "registry/customers/contratos/Cobranca.h"

#include <filesystem>
#include <utility>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBoletoFCClass.h"
#include "finance/boletos/Convenio.h"
#include "finance/boletos/EmissaoBoleto.h"
#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "lib/date_helpers.h"
#include "lib/text_helpers.h"
#include "platform/os/paths.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"
#include "sales/GravaPagamento.h"

namespace contratos {

namespace fs = std::filesystem;

namespace {

const char* kSolucao = "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }
void aviso(const std::string& t) { ui::showMessage(t, ui::Icon::Exclamation); }
// `acao` completes the phrase "Tentativa de ", so callers pass an infinitive such as "gerar
// boletos".
std::string suporte(const std::string& acao, const std::string& e) {
  return "Ação: Tentativa de " + acao + ".\r\rErro: " + e + kSolucao;
}
std::string moeda(rtl::Decimal v) { return v.display(2); }

// A defined monthly term ("MM/yyyy") that ended before the month of `hoje`.
bool termoVencido(const ContratoListado& k, const rtl::Date& hoje) {
  // Contracts of another duration or frequency are not judged here, so the two term checks never
  // both apply to one contract.
  if (k.duracao != "Definida" || k.frequencia != "Mensal") return false;
  const std::string& m = k.mesAno;
  if (m.size() != 7) return false;
  const int mes = rtl::StrToIntDef(m.substr(0, 2), 0), ano = rtl::StrToIntDef(m.substr(3, 4), 0);
  // Year and month become one month count, so the comparison holds across a year's end. "03/2024"
  // gives 2024 * 12 + 3 = 24291: in March 2024 the term still runs, in April (24292) it is over.
  // Seven characters that are not numbers count as 0 and so as expired.
  return ano * 12 + mes < hoje.year * 12 + hoje.month;
}

// A defined yearly term ("yyyy") is over once the month of `hoje` is past the contract's
// anniversary month (the month of its date) in the term's last year, or any later year.
bool termoAnualVencido(const ContratoListado& k, const rtl::Date& hoje) {
  if (k.duracao != "Definida" || k.frequencia != "Anual" || k.mesAno.size() != 4 || k.data.isNull()) return false;
  const int ano = rtl::StrToIntDef(k.mesAno, 0);
  // With a contract date in June and a term of "2024", the limit is 24288 + 6 = 24294, so the
  // contract is over from July 2024 (24295). An unreadable year becomes 0 and is not treated as
  // expired, unlike in the monthly check.
  return ano > 0 && ano * 12 + k.data.month < hoje.year * 12 + hoje.month;
}

// The post-paid SMS the customer used, from the central counter; 0 without one.
int smsUtilizados(db::Connection* central, const std::string& codigoRegistro) {
  if (!central || codigoRegistro.empty()) return 0;
  const auto r = central->query(
      "SELECT SMSQtdUtilizada FROM contrato WHERE CodigoRegistro = :pCodigoRegistro AND SMSPlano = 'POS'",
      {{"pCodigoRegistro", codigoRegistro}});
  // A contract on another SMS plan matches no row because of the SMSPlano condition, so it is
  // billed nothing for SMS, just like an unknown code or a null counter.
  if (r.empty() || r[0]["SMSQtdUtilizada"].isNull()) return 0;
  return static_cast<int>(r[0]["SMSQtdUtilizada"].asInt());
}

// What one contract's transaction wrote.
struct Lancamento {
  bool gerado = false;     // a receivable was written
  std::int64_t receber = 0;
  std::int64_t convenio = 0;
  bool numerado = false;   // the slip's nosso número was drawn with it
  bool semBoleto = false;  // a check refused the slip (its message shown)
  rtl::Decimal valor;      // the contract's amount
  rtl::Decimal total;      // with the SMS billed
};

// The contract's receivable and, when its payment type has an agreement and the slip's
// checks pass, its nosso número, all in one transaction under the contract's row lock:
// a second workstation billing the same list waits here and then finds the receivable.
// Throws the failure of a step, with nothing written.
Lancamento lanca(AmbienteCobranca& a, const ContratoListado& k, int sms, const rtl::Decimal& valorSMS,
                 const rtl::Date& hoje) {
  Lancamento l;
  db::Connection& c = a.c;
  db::Transaction t(c);
  // The lock has to be taken before the search for an existing receivable; the other way round,
  // two workstations could both find none and both insert one. Amount, due date and payment type
  // are read again here because the list may be older than the row.
  const auto r = c.query(
      "SELECT tcontrato.Cliente, tcontrato.Valor, tcontrato.DataProxRec, tcontrato.TipoPagamento, "
      "ttipopagamento.ConvenioBancario FROM tcontrato LEFT JOIN ttipopagamento ON ttipopagamento.Controle = "
      "tcontrato.TipoPagamento WHERE tcontrato.Controle = :pC FOR UPDATE",
      {{"pC", k.controle}});
  // Every return before the insert leaves `gerado` false, which the run takes as nothing to bill
  // and passes over without a message.
  if (r.empty() || r[0]["DataProxRec"].isNull()) return l;
  const rtl::Date vencimento = r[0]["DataProxRec"].asDate();
  // This search is what stops a second run from billing the same due date twice, since DataProxRec
  // is not moved forward here. With a due date of 05/04/2024, a receivable due that day or later
  // blocks the insert, while one due 05/03/2024 does not.
  if (!c.query("SELECT 1 FROM tcontasr WHERE Recorrente = :pR AND Vencimento >= :pV LIMIT 1",
               {{"pR", k.controle}, {"pV", vencimento}})
           .empty())
    return l;
  const rtl::Decimal valor = r[0]["Valor"].asDecimal();
  const std::int64_t tipo = r[0]["TipoPagamento"].isNull() ? 0 : r[0]["TipoPagamento"].asInt();
  l.convenio = r[0]["ConvenioBancario"].isNull() ? 0 : r[0]["ConvenioBancario"].asInt();
  const std::string numero = lib::RetornaNumeroSequencialCR(c);
  const std::string numOrigem = lib::RetornaNumeroSequencial(c, "tcontasr", "DocOrigem", "CRR");
  // Throwing leaves before the insert. The run reports it and goes on with the next contract.
  if (numero.empty() || numOrigem.empty()) throw std::runtime_error("não foi possivel numerar a conta a receber");
  l.valor = valor;
  // Both amounts are kept because the run totals them separately: 100,00 with 2,28 of SMS gives a
  // `valor` of 100,00 and a `total` of 102,28. The receivable's Valor and Total columns both get
  // the larger one.
  l.total = valor + valorSMS;
  // NossoNumero starts as NULL and is filled in further down only if the slip's checks pass.
  // Recorrente holds the contract's key, which the duplicate search above and ContratoEmUso look
  // for.
  l.receber = static_cast<std::int64_t>(
      c.execute("INSERT INTO tcontasr (Cliente, Documento, Numero, Emissao, DocOrigem, NumOrigem, TipoConta, "
                "ConvenioBancario, NossoNumero, NumParcela, QtdParcela, Valor, Credito, Juros, ValorJuros, Total, "
                "Vencimento, Historico, Recorrente) VALUES (:pCliente, 'CR', :pNumero, :pEmissao, 'CRR', :pNumOrigem, "
                ":pTipoConta, :pConvenio, NULL, '01', '01', :pValor, 0, 0, 0, :pTotal, :pVencimento, :pHistorico, "
                ":pRecorrente)",
                {{"pCliente", r[0]["Cliente"].asInt()},
                 {"pNumero", numero},
                 {"pEmissao", hoje},
                 {"pNumOrigem", numOrigem},
                 {"pTipoConta", tipo > 0 ? db::Param(tipo) : db::Param(nullptr)},
                 {"pConvenio", l.convenio > 0 ? db::Param(l.convenio) : db::Param(nullptr)},
                 {"pValor", l.total.sql()},
                 {"pTotal", l.total.sql()},
                 {"pVencimento", vencimento},
                 {"pHistorico", HistoricoCobranca(hoje, valor, sms, valorSMS)},
                 {"pRecorrente", k.controle}})
          .lastInsertId);
  l.gerado = true;
  // The access check comes last in the condition, so it is asked only for a contract that has an
  // agreement, in a run that has slip operations. When any part fails, the receivable is still
  // committed, without a number.
  if (l.convenio > 0 && a.boleto && a.permiteBoleto()) {
    boletos::AmbienteBoleto& b = *a.boleto;
    // The three checks form a chain: customer, then assignor, then receivable. A refusal is passed
    // along in place of the next result, so later checks are skipped and `conta` holds the first
    // message. They use the connection that did the insert, because the new row is not committed
    // yet.
    const auto cliente = boletos::BoletoConfereDadosCliente(c, r[0]["Cliente"].asInt());
    // The slip component is reused from one contract to the next, so its list is emptied before
    // this contract's data goes in.
    b.boleto->ListadeBoletos().Clear();
    const auto cedente = cliente.ok ? boletos::BoletoPassaDadosCedente(c, *b.boleto, b.fc.get(), l.convenio,
                                                                       b.caminhoPadrao, b.telefoneEmpresa)
                                    : cliente;
    const auto conta =
        cedente.ok ? boletos::BoletoConfereDadosContaReceber(c, l.receber, rtl::toIsoText(hoje)) : cedente;
    if (!conta.ok) {
      // The commit keeps the receivable although it gets no slip, and it releases the contract's
      // row before the message is shown.
      t.commit();
      erro(conta.mensagem);
      l.semBoleto = true;
      return l;
    }
    const std::string nn = vendas::ProximoNossoNumero(c, l.convenio);
    // Running out of numbers also gives up the receivable just inserted, as the commit is not
    // reached. GeraCobranca recognises this case by comparing the text with the same constant, so
    // both places must keep using it.
    if (nn.empty()) throw std::runtime_error(boletos::kEsgotado);
    // The number goes to the receivable and to the agreement's current-number field in the same
    // transaction, so neither can be saved without the other.
    c.execute("UPDATE tcontasr SET NossoNumero = :pNossoNumero WHERE Controle = :pC",
              {{"pNossoNumero", nn}, {"pC", l.receber}});
    c.execute("UPDATE tconveniobancario SET NossoNumeroAtual = :pNossoNumeroAtual WHERE Controle = :pC",
              {{"pNossoNumeroAtual", nn}, {"pC", l.convenio}});
    l.numerado = true;
  }
  t.commit();
  return l;
}

// Puts the run's wait screen on the slip operations for the run's life.
class EsperaDosBoletos {
 public:
  EsperaDosBoletos(boletos::AmbienteBoleto* b, ui::WaitScreen* espera) : b_(b) {
    if (b_) anterior_ = std::exchange(b_->espera, espera);
  }
  ~EsperaDosBoletos() {
    if (b_) b_->espera = anterior_;
  }
  EsperaDosBoletos(const EsperaDosBoletos&) = delete;
  EsperaDosBoletos& operator=(const EsperaDosBoletos&) = delete;

 private:
  boletos::AmbienteBoleto* b_;
  ui::WaitScreen* anterior_ = nullptr;
};

// The slip of a numbered receivable through the slip issue (registration, its record and,
// in place of the preview, the PDF "Boleto/Boleto <company> <nosso número>.pdf"). A
// remittance is a file of its own, "<Documento> <Numero> <nosso número>.rem" numbered 1,
// without a box in the middle of the run; a slip whose online registration failed, or
// whose agreement registers in no way the run knows, still gets its PDF (and then its
// delivery), without the registration's record.
boletos::Emissao emiteBoleto(boletos::AmbienteBoleto& b, std::int64_t receber) {
  const auto r =
      b.c.query("SELECT Documento, Numero, NossoNumero FROM tcontasr WHERE Controle = :pC", {{"pC", receber}});
  // A receivable that is not found leaves the number empty and the remittance name at its default;
  // EmiteBoleto is still called.
  const std::string nn = r.empty() ? "" : r[0]["NossoNumero"].asString();
  boletos::OpcoesEmissao opcoes;
  if (!r.empty()) opcoes.nomeRemessa = r[0]["Documento"].asString() + " " + r[0]["Numero"].asString() + " " + nn + ".rem";
  opcoes.numeroRemessa = 1;
  opcoes.avisaRemessa = false;
  opcoes.imprimeSemRegistro = true;
  auto imprime = b.imprime;
  b.imprime = [&b, nn](boleto::TRUDaBoleto& comp) {
    const std::string empresa = lib::PrimeiraLetraMaiuscula(rtl::Utf8Copy(b.empresa, 1, 20));
    // Only the first 20 characters of the company name go into the file name, and the nosso número
    // after it tells one slip from another.
    const fs::path arquivo =
        fs::path(b.caminhoPadrao) / "Boleto" / os::safeFileName("Boleto " + empresa + " " + nn + ".pdf");
    // Creates the folder when it is missing; one that already exists is not an error. If it cannot
    // be created the exception stops this slip, and the run reports it and carries on.
    fs::create_directories(arquivo.parent_path());
    b.fc->SetNomeArquivo(arquivo.string());
    b.fc->CalcularNomeArquivoPDFIndividual = false;
    comp.GerarPDF();
  };
  const auto e = boletos::EmiteBoleto(b, receber, opcoes);
  b.imprime = imprime;
  return e;
}

}  // namespace

// The initialiser follows the field order of ContratoListado, so a field added or moved there must
// be added or moved here as well. A null contract date becomes an unset Date, which
// termoAnualVencido tests for. Amount and due date are not copied, since lanca reads them under
// its lock.
std::vector<ContratoListado> ContratosDaLista(const db::Result& lista) {
  std::vector<ContratoListado> out;
  for (const auto& l : lista)
    out.push_back({l["Controle"].asInt(), l["Nome"].asString(), l["CodigoRegistro"].asString(),
                   l["Frequencia"].asString(), l["Duracao"].asString(), l["MesAno"].asString(),
                   l["Data"].isNull() ? rtl::Date{} : l["Data"].asDate()});
  return out;
}

// For a run on 10/03/2024 the period reads "01/04/2024 a 30/04/2024". The SMS part depends on the
// charge and not on the count, so a price of zero leaves it out even when SMS were used.
std::string HistoricoCobranca(const rtl::Date& hoje, rtl::Decimal valor, int sms, rtl::Decimal valorSMS) {
  std::string h = "[Recorrente referente utilização de " +
                  rtl::FormatDateTime("dd/mm/yyyy", lib::RetornaPrimeiroDiaMesSeguinte(1, hoje)) + " a " +
                  rtl::FormatDateTime("dd/mm/yyyy", lib::RetornaUltimoDiaMesSeguinte(1, hoje)) + " valor " +
                  moeda(valor) + "]";
  if (valorSMS.isPositive()) h += " [SMS enviados " + std::to_string(sms + 30) + " valor " + moeda(valorSMS) + "]";
  return h;
}

rtl::Decimal PrecoSMS(db::Connection& c) {
  const auto v = rtl::Decimal::parseDisplay(lib::RetornaConfiguracao(c, "ContratoValorSMS"));
  // Zero is accepted as a price and makes SMS free; a negative or unreadable setting falls back to
  // the default. Raw values count ten-thousandths, so 1900 is 0,19.
  return v && !v->isNegative() ? *v : rtl::Decimal::fromRaw(1900);
}

ResultadoCobranca GeraCobranca(AmbienteCobranca& a, const std::vector<ContratoListado>& lista) {
  ResultadoCobranca res;
  res.listados = static_cast<int>(lista.size());
  // The date is read once, so a run that passes midnight applies the same day to every contract.
  const rtl::Date hoje = a.hoje();
  // The slip steps say what they do on the run's wait screen instead of opening their own.
  const EsperaDosBoletos esperaDosBoletos(a.boleto, a.espera);
  const auto etapa = [&a](const char* texto) {
    if (a.espera) a.espera->setMessage(texto);
  };
  for (std::size_t i = 0; i < lista.size(); ++i) {
    const ContratoListado& k = lista[i];
    if (a.espera) {
      a.espera->setProgress(static_cast<int>(i) + 1, static_cast<int>(lista.size()));
      a.espera->setDetail(k.nome);
    }
    // The term checks come before the frequency check, so an expired yearly contract gets the
    // message about its term; one still running gets the one about its frequency. Neither is
    // billed.
    if (termoVencido(k, hoje)) {
      aviso("Contrato mensal com duração definida vencida.");
      continue;
    }
    if (termoAnualVencido(k, hoje)) {
      aviso("Contrato anual com duração definida vencida.");
      continue;
    }
    if (k.frequencia != "Mensal") {
      aviso("Ação: Verificando frenquencia de cobrança.\r\rFrequencia: " + k.frequencia +
            ".\r\rCobrança deste contrato com esta frequencia não sera gerada.");
      continue;
    }
    int sms = 0;
    try {
      sms = smsUtilizados(a.central, k.codigoRegistro);
    } catch (const std::exception& e) {
      erro(e.what());
      // Without the count the charge is unknown, so the run stops before anything is written for
      // this contract. The result returned still holds what the earlier contracts produced.
      res.interrompido = true;
      return res;
    }
    // Rounded to cents before it is added to the contract's amount: 12 SMS at 0,19 make 2,28.
    const rtl::Decimal valorSMS = a.precoSMS.times(rtl::Decimal::fromInt(sms), 2);
    Lancamento l;
    etapa("Realizando lancamento no contas a receber aguarde...");
    try {
      l = lanca(a, k, sms, valorSMS, hoje);
    } catch (const vendas::RecusaPagamento& e) {
      erro(suporte("atualizar nosso numero", e.what()));
      res.interrompido = true;
      return res;
    } catch (const std::exception& e) {
      if (std::string(e.what()) == boletos::kEsgotado) {
        erro(suporte("atualizar nosso numero", e.what()));
        res.interrompido = true;
        return res;
      }
      erro(suporte("inserir Contas a Receber Recorrente", e.what()));
      continue;
    }
    // The transaction is committed from here on, so the totals below count only receivables that
    // exist.
    if (!l.gerado) continue;
    ++res.receber;
    res.soma += l.valor;
    res.contasGeradas.push_back(l.receber);
    // A count above zero also means `a.central` is not null, because smsUtilizados returns 0
    // without a connection.
    if (sms > 0) {
      res.sms += sms;
      res.somaSMS += valorSMS;
      ui::showMessage("Descritivo de SMS do cliente selecionado.\r\rQuantidade de SMS utilizados: " +
                      std::to_string(sms) + ".\r\rValor total dos SMS utilizados: " + moeda(valorSMS) + ".");
      // Lowered by the count billed: SMS sent since the counter was read stay counted.
      try {
        // If 40 were billed and the counter has since reached 45, it drops to 5 and those 5 are
        // left for the next billing. The second condition keeps it from going below zero. This
        // runs on another connection after the commit, so a failure cannot undo the receivable;
        // the code and count are kept for the summary instead.
        a.central->execute(
            "UPDATE contrato SET SMSQtdUtilizada = SMSQtdUtilizada - :pQtd WHERE CodigoRegistro = :pCodigoRegistro "
            "AND SMSQtdUtilizada >= :pQtd",
            {{"pQtd", static_cast<std::int64_t>(sms)}, {"pCodigoRegistro", k.codigoRegistro}});
      } catch (const std::exception& e) {
        res.contadoresPendentes.emplace_back(k.codigoRegistro, sms);
        erro(suporte("atualizar contrato no BD Adm online", e.what()));
      }
    }
    // `numerado` is set only when the slip environment exists, which is why it can be dereferenced
    // below.
    if (!l.numerado) continue;
    etapa("Gerando boletos aguarde...");
    try {
      const boletos::Emissao e = emiteBoleto(*a.boleto, l.receber);
      // Noted before the printed check, so a failed registration appears in the summary whether or
      // not a PDF followed.
      if (e.registroFalhou) res.naoRegistrados.push_back(k.nome);
      // A slip that was not printed is neither counted nor delivered.
      if (!e.impresso) continue;
      ++res.boletos;
      // Takes the total with SMS, while `soma` takes the contract's amount alone, so the two sums
      // can differ even when every receivable got a slip.
      res.somaBoletos += l.total;
      if (a.entrega) a.entrega(l.receber);
    } catch (const std::exception& e) {
      // A delivery failure lands here as well; by then the slip is already counted. The loop goes
      // on with the next contract in either case.
      erro(suporte("gerar boletos", e.what()));
    }
  }
  return res;
}

// The counts and sums always appear, zeros included. Failed registrations and counters that were
// not lowered add one paragraph each, so somebody can follow them up by name or code.
std::string ResumoCobranca(const ResultadoCobranca& r) {
  std::string s = "Cobranças geradas com sucesso.\r\rQuantidade de cobranças listadas: " + std::to_string(r.listados) +
                  ".\r\rQuantidade de cobranças geradas com sucesso: " + std::to_string(r.receber) +
                  ".\r\rValor total das cobranças geradas com sucesso: " + moeda(r.soma) +
                  ".\r\rQuantidade de boletos geradas com sucesso: " + std::to_string(r.boletos) +
                  ".\r\rValor total dos boletos geradas com sucesso: " + moeda(r.somaBoletos) +
                  "\r\r----------------------------\r\rQuantidade de SMS utilizados: " + std::to_string(r.sms) +
                  ".\r\rValor total dos SMS utilizados: " + moeda(r.somaSMS) + ".";
  for (const auto& nome : r.naoRegistrados) s += "\r\rBoleto não registrado junto ao banco: " + nome + ".";
  for (const auto& [codigo, qtd] : r.contadoresPendentes)
    s += "\r\rContador de SMS não atualizado no BD Adm online: " + codigo + " (" + std::to_string(qtd) + " SMS).";
  return s;
}

}  // namespace contratos
