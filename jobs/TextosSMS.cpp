/*
 * Composes the short customer texts from the company's name, the customer's first name and a
 * contact phone. The three greetings take these pieces from one lookup and close through the same
 * helper, which adds the phone. The maintenance text adds a phrase for the vehicles due and closes
 * itself, because it has to be shortened before the phone is added. The fixed wording has no
 * accents, and names pass through RemoveAcentos to match it.
 */
#include "jobs/TextosSMS.h"

#include "lib/ConsultaCampo.h"
#include "lib/date_helpers.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace jobs {
namespace {

// `fone` is already masked for display, and is empty when the company has no valid number.
struct Pecas {
  std::string empresa, nome, fone;
};

// Reads the company row with the lowest key and tries the landline before the mobile, both
// stripped of their mask before validation. With no company row the name and the phone stay empty.
Pecas pecas(db::Connection& c, std::int64_t cliente) {
  Pecas p;
  const auto r = c.query("SELECT Empresa, Telefone, Celular FROM tempresa ORDER BY Controle LIMIT 1");
  if (!r.empty()) {
    p.empresa = lib::PrimeiraLetraMaiuscula(lib::RemoveAcentos(r[0]["Empresa"].asString()));
    const std::string tel = lib::RemoveMascara(r[0]["Telefone"].asString());
    const std::string cel = lib::RemoveMascara(r[0]["Celular"].asString());
    if (lib::ValidaTelefone(tel))
      p.fone = lib::MascaraTelefone(tel);
    else if (lib::ValidaCelular(cel))
      p.fone = lib::MascaraCelular(cel);
  }
  std::string nome = lib::RetornaValorCampo(c, "Nome", "tcli", "Controle", std::to_string(cliente));
  // Keeps the text before the first space, so "Maria Souza" gives "Maria"; a name without spaces
  // is used whole.
  if (const auto b = nome.find(' '); b != std::string::npos) nome = nome.substr(0, b);
  p.nome = lib::PrimeiraLetraMaiuscula(lib::RemoveAcentos(nome));
  return p;
}

// Adds the separating space only together with a phone, so a text without one has no trailing
// blank.
std::string fecha(const std::string& texto, const Pecas& p) { return p.fone.empty() ? texto : texto + " " + p.fone; }

}  // namespace

// The month comes from `hoje`, given by the caller, and not from the system clock.
std::string RetornaTextoPromocaoPadrao(db::Connection& c, std::int64_t cliente, const rtl::Date& hoje) {
  const Pecas p = pecas(c, cliente);
  return fecha(p.empresa + ": Ola " + p.nome + " neste mes de " + lib::RetornaNomeMes(hoje.month) +
                   " temos promocoes, venha aproveitar por tempo limitado.",
               p);
}

std::string RetornaTextoBoasVindas(db::Connection& c, std::int64_t cliente) {
  const Pecas p = pecas(c, cliente);
  return fecha(p.empresa + ": Bem vindo " + p.nome +
                   ", trabalhamos com profissionalismo e competencia para lhe atender bem e sempre.",
               p);
}

std::string RetornaTextoAniversariante(db::Connection& c, std::int64_t cliente) {
  const Pecas p = pecas(c, cliente);
  return fecha(p.empresa + ": Feliz Aniversario " + p.nome +
                   ", lhe desejamos paz, saude, sucesso e muitos mais anos de vida parabens amigo(a).",
               p);
}

// Its own query on sales and their items supplies the vehicles; only the two names come from
// pecas.
std::string RetornaTextoAgendAuto(db::Connection& c, std::int64_t cliente, const rtl::Date& inicio,
                                  const rtl::Date& fim) {
  const Pecas p = pecas(c, cliente);
  std::string t = p.empresa + ": " + p.nome + " seu ";
  const auto linhas = c.query(
      "SELECT tvenda.Placa, tvenda.Veiculo, titemvenda.Data FROM tvenda, titemvenda, tvend WHERE tvenda.Vendedor = "
      "tvend.Controle AND tvenda.Documento = titemvenda.Documento AND tvenda.Numero = titemvenda.Numero AND "
      "tvenda.Cliente = :pC AND titemvenda.Agendamento >= "
      ":pDI AND titemvenda.Agendamento <= :pDF",
      {{"pC", cliente}, {"pDI", inicio}, {"pDF", fim}});
  std::string ultima;
  for (const auto& l : linhas) {
    const std::string placa = l["Placa"].asString();
    // Compares with the plate used just before, so two rows in a row for the same plate give one
    // phrase. Rows without a plate are passed over.
    if (placa.empty() || placa == ultima) continue;
    ultima = placa;
    std::string veiculo = l["Veiculo"].asString();
    // "Gol 1.0 Flex" is shortened to "Gol" to save room in the message.
    if (const auto b = veiculo.find(' '); b != std::string::npos) veiculo = veiculo.substr(0, b);
    t += lib::PrimeiraLetraMaiuscula(lib::RemoveAcentos(veiculo)) + " " + placa +
         " precisa realizar revisao gratuita de " + std::to_string(linhas.size()) + " Prod/Servicos feito em " +
         (l["Data"].isNull() ? std::string() : rtl::DateToStr(l["Data"].asDate())) + " na loja";
  }
  // The company's phone closes the text, which is cut so that the whole fits one message.
  const auto r = c.query("SELECT Telefone, Celular FROM tempresa ORDER BY Controle LIMIT 1");
  const std::string tel = r.empty() ? "" : lib::RemoveMascara(r[0]["Telefone"].asString());
  const std::string cel = r.empty() ? "" : lib::RemoveMascara(r[0]["Celular"].asString());
  // The cut is made before the phone is added, so the number itself is never shortened. A
  // Brazilian mobile has eleven digits against ten of a landline, hence one character less of
  // text. With neither valid, just the full stop is added.
  if (lib::ValidaTelefone(tel)) t = rtl::Utf8Copy(t, 1, 145) + " " + lib::MascaraTelefone(tel);
  else if (lib::ValidaCelular(cel)) t = rtl::Utf8Copy(t, 1, 144) + " " + lib::MascaraCelular(cel);
  return t + ".";
}

}  // namespace jobs
