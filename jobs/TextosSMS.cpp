#include "jobs/TextosSMS.h"

#include "lib/ConsultaCampo.h"
#include "lib/date_helpers.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"

namespace jobs {
namespace {

struct Pecas {
  std::string empresa, nome, fone;
};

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
  if (const auto b = nome.find(' '); b != std::string::npos) nome = nome.substr(0, b);
  p.nome = lib::PrimeiraLetraMaiuscula(lib::RemoveAcentos(nome));
  return p;
}

std::string fecha(const std::string& texto, const Pecas& p) { return p.fone.empty() ? texto : texto + " " + p.fone; }

}  // namespace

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

}  // namespace jobs
