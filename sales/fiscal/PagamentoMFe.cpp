/*
 * Takes a sale's card payments through two exchanges with the MF-e Integrador and keeps the ids it
 * gives in trecebimento. LinhasCartaoMFe loads the lines; AnunciaPagamentosMFe adds their payment
 * ids to the rows and to the same vector, which RespondePagamentosMFe must then receive, since it
 * sends those ids back with the receipt. Both go through the route built by RotaDoSAT, on a worker
 * thread behind a wait box. The validator key sent with the messages lives in tconfiguracao, read
 * by ChaveAcessoValidador and replaced by GravaChaveAcessoValidador.
 */
#include "sales/fiscal/PagamentoMFe.h"

#include <regex>
#include <stdexcept>

#include "fiscal/sat/RUDaIntegradorXML.h"
#include "fiscal/sat/RUDaSAT.h"
#include "fiscal/sat/RUDaSATMFe.h"
#include "fiscal/sat/fscCFe.h"
#include "fiscal/util/Criptografia.h"
#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

namespace vendas::fiscal {

using namespace ::fiscal::sat;

namespace {

constexpr const char* kTitulo = "Mensagem do sistema";
constexpr const char* kChave = "ChaveAcessoValidadorMFe";
constexpr const char* kPerguntaResposta =
    "Não foi possivel obter a resposta fiscal o que deseja fazer?\r\rSim: tentar novamente.\rNão: informar o "
    "IDResposta.";
constexpr const char* kChavePadrao = "7A41B0E9-5C2D-4F86-A0B3-19E6D4C8F270";

void erro(const std::string& acao, const std::string& texto) {
  ui::showMessage("Ação: " + acao + "\r\rErro: " + texto + "\r\r" + ui::kSupportSolution, ui::Icon::Error, kTitulo);
}

// "{…}" of RetornaGUID without its braces.
std::string guid() {
  std::string g = ::fiscal::RetornaGUID();
  if (g.size() == 38 && g.front() == '{') g = g.substr(1, 36);
  return g;
}

// The decimal text of an integer of at least 1.
bool idValido(const std::string& id) {
  // Ten characters at most keep the value far below the 64-bit limit. "0" and "000" pass the digit
  // test but fail the last one; "007" is accepted.
  if (id.empty() || id.size() > 10) return false;
  for (char ch : id)
    if (ch < '0' || ch > '9') return false;
  return rtl::StrToInt64Def(id, 0) >= 1;
}

}  // namespace

// The join is a LEFT one, but the test on t.MeioPgtFiscal drops a receivable without a payment
// type. The subqueries take the first tcartaor row by Controle, so several card rows never
// duplicate a receivable.
std::vector<LinhaCartaoMFe> LinhasCartaoMFe(db::Connection& c, const std::string& documento, const std::string& numero) {
  // Each line's card data from its own receivable, so two card payments of one sale never
  // answer with each other's NSU.
  auto r = c.query(
      "SELECT r.Controle, r.Valor, r.IDPagamento, r.Bandeira, t.SerialPOS, t.Adquirente, "
      "(SELECT k.NumDoc FROM tcartaor k WHERE k.Recebimento = r.Controle ORDER BY k.Controle LIMIT 1) AS NumDoc, "
      "(SELECT k.NumAut FROM tcartaor k WHERE k.Recebimento = r.Controle ORDER BY k.Controle LIMIT 1) AS NumAut "
      "FROM trecebimento r LEFT JOIN ttipopagamento t ON r.TipoPagamento = t.Controle "
      "WHERE r.Documento = :pD AND r.Numero = :pN AND t.MeioPgtFiscal IN ('CARTAO DE CREDITO', 'CARTAO DE DEBITO') "
      "ORDER BY r.Controle",
      {{"pD", documento}, {"pN", numero}});
  std::vector<LinhaCartaoMFe> linhas;
  for (const auto& l : r) {
    LinhaCartaoMFe x;
    x.controle = l["Controle"].asInt();
    x.valor = l["Valor"].isNull() ? rtl::Decimal() : l["Valor"].asDecimal();
    if (!l["IDPagamento"].isNull()) x.idPagamento = static_cast<int>(l["IDPagamento"].asInt());
    x.bandeira = l["Bandeira"].asString();
    x.serialPOS = l["SerialPOS"].asString();
    x.adquirente = l["Adquirente"].asString();
    x.numDoc = l["NumDoc"].asString();
    x.numAut = l["NumAut"].asString();
    linhas.push_back(std::move(x));
  }
  return linhas;
}

// The lambdas keep plain pointers, so the objects behind sat and avulso must outlive the returned
// route. avulso may be null when the component runs on the MF-e driver.
RotaMFe RotaDoSAT(TRUDaSAT& sat, TRUDaIntegradorXML* avulso) {
  if (sat.Modelo() == mfe_Integrador_XML) {
    auto* driver = dynamic_cast<TRUDaSATMFe_integrador_XML*>(&sat.SAT());
    return {[driver](TEnviarPagamento& m) { return driver->EnviarPagamento(m); },
            [driver](TRespostaFiscal& m) { return driver->RespostaFiscal(m); }};
  }
  if (!avulso) throw std::runtime_error("O Integrador do MF-e não está configurado nesta estação.");
  return {[avulso](TEnviarPagamento& m) { return avulso->EnviarPagamento(m); },
          [avulso](TRespostaFiscal& m) { return avulso->RespostaFiscal(m); }};
}

// Works line by line, so a second call with the same vector sends only the lines still without an
// id. A failed send is shown and skipped, and the result can still be true; a missing POS serial
// or a failed update returns false at once, leaving the later lines untouched.
bool AnunciaPagamentosMFe(db::Connection& c, const TrocaMFe& t, const std::string& documento,
                          const std::string& numero, std::vector<LinhaCartaoMFe>& linhas) {
  for (auto& l : linhas) {
    if (l.idPagamento) continue;  // announced by an earlier attempt
    TRespostaPagamento resposta;
    {
      auto espera = ui::openWait("Solicitando IDPagamento Aguarde...");
      if (l.serialPOS.empty()) {
        espera.reset();
        ui::showMessage("O Numero serial do seu equipamento POS tem que ser preenchido no cadastro de tipo de pagamento.",
                        ui::Icon::Error, kTitulo);
        return false;
      }
      TEnviarPagamento m;
      m.Clear();
      m.ChaveAcessoValidador = t.chaveValidador;
      m.ChaveRequisicao = t.chaveRequisicao ? t.chaveRequisicao() : guid();
      m.Estabelecimento.clear();
      m.SerialPOS = l.serialPOS;
      m.CNPJ = t.cnpj;
      m.IcmsBase = *rtl::Decimal::parsePlain("0.23");
      m.ValorTotalVenda = l.valor;
      m.HabilitarMultiplosPagamentos = true;
      m.HabilitarControleAntiFraude = false;
      m.CodigoMoeda = "BRL";
      m.EmitirCupomNFCE = false;
      m.OrigemPagamento = "Documento: " + documento + " Numero: " + numero;
      try {
        // The Integrador answers on a worker thread while the screen keeps repainting.
        resposta = ui::EmSegundoPlano([&t, &m] { return t.rota.enviarPagamento(m); });
      } catch (const std::exception& e) {
        espera.reset();
        erro("Tentativa de EnviarPagamento.", e.what());
        continue;  // the line stays unannounced; the next attempt announces it
      }
    }
    try {
      c.execute("update trecebimento set IDPagamento = :pIDPagamento where Controle = :pC",
                {{"pIDPagamento", resposta.IDPagamento}, {"pC", l.controle}});
    } catch (const std::exception& e) {
      erro("Tentativa de atualizar IDPagamento em trecebimento.", e.what());
      return false;
    }
    // Set after the update, so a line holds a new id in memory only when the database accepted it.
    l.idPagamento = resposta.IDPagamento;
  }
  return true;
}

// A failed send or update is shown and the next line is still handled, because the receipt already
// exists by now. IDResposta is written only for a line whose last attempt got an answer.
void RespondePagamentosMFe(db::Connection& c, const TrocaMFe& t, const std::vector<LinhaCartaoMFe>& linhas,
                           const ::fiscal::cfe::TCFe& cfe, TRUDaSATExtratoClass* extrato) {
  std::string chave = cfe.infCFe.ID;
  // An ID of "CFe" followed by the key is cut to the key alone; one without the prefix is sent as
  // it is.
  if (chave.rfind("CFe", 0) == 0) chave = chave.substr(3);
  for (const auto& l : linhas) {
    std::string id;
    bool respondida = false;
    for (;;) {
      bool falhou = false;
      {
        auto espera = ui::openWait("Informando resposta fiscal Aguarde...");
        TRespostaFiscal m;
        m.Clear();
        m.ChaveAcessoValidador = t.chaveValidador;
        // The line's own payment id: the Integrador ties the answer to that payment.
        m.IDFila = l.idPagamento.value_or(0);
        m.ChaveAcesso = chave;
        m.Nsu = l.numDoc;
        m.NumerodeAprovacao = l.numAut;
        m.Bandeira = l.bandeira;
        m.Adquirente = l.adquirente;
        m.ImpressaoFiscal = extrato ? extrato->ImpressaoFiscalMFe(cfe) : std::string();
        m.NumeroDocumento = std::to_string(cfe.ide.nCFe);
        m.CNPJ = t.cnpj;
        // Cleared on each turn: when a repeated attempt fails after an answer with an invalid id,
        // the line must count as unanswered, or the earlier id would be stored.
        respondida = false;
        try {
          id = ui::EmSegundoPlano([&t, &m] { return t.rota.respostaFiscal(m); }).IdRespostaFiscal;
          respondida = true;
        } catch (const std::exception& e) {
          espera.reset();
          erro("Tentativa de RespostaFiscal.", e.what());
          falhou = true;
        }
      }
      if (falhou) break;  // no answer: nothing is written for the line
      if (idValido(id)) break;
      // Yes repeats the answer, No types the id, closing the box keeps the answer's.
      const auto a = ui::service().ask({kTitulo, kPerguntaResposta, ui::Icon::Question, ui::Buttons::YesNoCancel});
      if (a == ui::Answer::Yes) continue;
      if (a == ui::Answer::No) {
        const std::string digitado = ui::inputBox("Informe o IDResposta", "Informe o IDResposta").value_or("");
        // Typed text goes through a number: "0042" becomes "42", and a cancelled box or text that
        // is no number becomes "0". The result is stored without passing idValido again.
        id = std::to_string(rtl::StrToInt64Def(digitado, 0));
      }
      // Reached after No and after closing the box; in the second case id still holds the
      // Integrador's text, which is stored as it came.
      break;
    }
    if (!respondida) continue;
    try {
      c.execute("update trecebimento set IDResposta = :pIDResposta where Controle = :pC",
                {{"pIDResposta", id}, {"pC", l.controle}});
    } catch (const std::exception& e) {
      erro("Tentativa de atualizar IDResposta em trecebimento.", e.what());
    }
  }
}

// regex_match needs the whole text to fit, so braces, surrounding spaces or lower-case letters
// make the key invalid.
bool ChaveValidadorValida(const std::string& chave) {
  static const std::regex guid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
  return std::regex_match(chave, guid);
}

// An unsealed value is returned without a format check; the format is tested only on writing. A
// sealed value that cannot be opened throws instead of falling back to the default, so a different
// key is not sent unnoticed.
std::string ChaveAcessoValidador(db::Connection& c) {
  const std::string v = lib::RetornaConfiguracao(c, kChave);
  if (v.empty()) return kChavePadrao;
  if (!secrets::isSealed(v)) return v;  // stored in clear before it was kept sealed
  const auto aberto = secrets::open(v);
  if (!aberto) throw secrets::MissingKey();
  return *aberto;
}

void GravaChaveAcessoValidador(db::Connection& c, const std::string& chave) {
  if (!ChaveValidadorValida(chave))
    throw std::invalid_argument("A chave de acesso do validador fiscal deve ter o formato "
                                "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX (hexadecimal em maiúsculas).");
  const std::string selada = secrets::seal(chave);
  // Delete and insert commit together: the setting ends with one row whether it had none, one or
  // several, and the removal takes effect only with the new row.
  db::Transaction tr(c);
  c.execute("DELETE FROM tconfiguracao WHERE Configuracao = :pC", {{"pC", std::string(kChave)}});
  c.execute("INSERT INTO tconfiguracao (Modulo, Descricao, Configuracao, Definicao, Data) VALUES ('Fiscal', "
            "'Chave de acesso do validador fiscal do MF-e', :pC, :pD, CURDATE())",
            {{"pC", std::string(kChave)}, {"pD", selada}});
  tr.commit();
}

}  // namespace vendas::fiscal
