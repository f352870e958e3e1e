/*
 * Holds the replaceable entry points for campaigns and welcome messages, finds the listed
 * customers a campaign cannot reach, and words the campaign texts. Each entry point returns a
 * reference to a function-local static, so assigning to the result installs a receiver for the
 * whole program and later calls run it.
 */
#include "registry/customers/MalaDireta.h"

#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace clientes {

// The default receiver shows a message, so the result can be called before anything is installed.
std::function<void(const EnvioMala&)>& AbreMalaDireta() {
  static std::function<void(const EnvioMala&)> f = [](const EnvioMala&) {
    ui::showMessage("A mala direta ainda não está disponível nesta versão do sistema.", ui::Icon::Exclamation);
  };
  return f;
}

// Starts empty, and calling an empty std::function throws std::bad_function_call, so a caller has
// to test it first.
std::function<void(const std::string&)>& IniciaBoasVindasEmail() {
  static std::function<void(const std::string&)> f;
  return f;
}

// Empty until installed, like the e-mail step, with the same need to test before calling.
std::function<void()>& IniciaBoasVindasSMS() {
  static std::function<void()> f;
  return f;
}

// Keys 3, 7 and 12 give "3,7,12"; an empty list gives empty text.
std::string ChavesTexto(const std::vector<std::int64_t>& chaves) {
  std::string s;
  for (auto k : chaves) s += (s.empty() ? "" : ",") + std::to_string(k);
  return s;
}

std::vector<std::int64_t> ClientesInalcancaveis(db::Connection& c, TipoMala tipo,
                                                const std::vector<std::int64_t>& chaves) {
  std::vector<std::int64_t> r;
  // With no keys the SQL would read IN (), which MySQL rejects.
  if (chaves.empty()) return r;
  // One of the two e-mails or mobiles is enough to reach a customer, so both must be NULL here,
  // while a single missing address field already counts. The OR list needs its parentheses: AND
  // binds tighter, and without them customers outside the list would match.
  const char* falta = tipo == TipoMala::Email ? "Email IS NULL AND Email2 IS NULL"
                      : tipo == TipoMala::SMS ? "Celular IS NULL AND Celular2 IS NULL"
                                              : "(Endereco IS NULL OR Numero IS NULL OR Bairro IS NULL OR Cidade IS NULL"
                                                " OR Estado IS NULL OR Cep IS NULL)";
  // The keys are the list's integers, never typed text.
  for (const auto& l : c.query("SELECT Controle FROM tcli WHERE Controle IN (" + ChavesTexto(chaves) + ") AND " + falta +
                               " ORDER BY Nome"))
    r.push_back(l["Controle"].asInt());
  return r;
}

std::string AssuntoMala(int item) {
  return item == 1 ? "Feliz Aniversario" : item == 2 ? "Manutenção agendada" : "Promocao por tempo limitado";
}

// unicoSMS counts only when item is neither 1 nor 2.
std::string DestinatariosMala(int item, bool unicoSMS) {
  if (item == 1) return "Clientes Aniversariantes";
  if (item == 2) return "Clientes com Manutenção agendada";
  return unicoSMS ? "Cliente unico selecionado" : "Todos os Clientes que estão na lista";
}

std::string PerguntaMala(TipoMala tipo, std::size_t n, std::size_t m) {
  const char *l1, *l2, *fim;
  switch (tipo) {
    case TipoMala::Email:
      l1 = "Atenção o Vorlen detectou que existem clientes sem nenhum e-mail cadastrado.";
      l2 = "Total de clientes que sem nenhum e-mail cadastrado: ";
      fim = " clientes que contem e-mail cadastrado?";
      break;
    case TipoMala::Correio:
      l1 = "Atenção o Vorlen detectou que existem clientes com o endereço incompleto.";
      l2 = "Total de clientes sem o endereço completo: ";
      fim = " clientes que contem o endereço completo?";
      break;
    default:
      l1 = "Atenção o Vorlen detectou que existem clientes sem nenhum Celular cadastrado.";
      l2 = "Total de clientes sem nenhum Celular cadastrado: ";
      fim = " clientes que contem Celular cadastrado?";
  }
  // With n = 10 and m = 3 the question offers the campaign for 7 customers; the subtraction is
  // unsigned, so m must not exceed n.
  return std::string(l1) + "\n\nTotal de clientes na lista: " + std::to_string(n) + "\n\n" + l2 + std::to_string(m) +
         "\n\nDeseja gerar a mala direta para os " + std::to_string(n - m) + fim;
}

std::string RecusaMala(TipoMala tipo) {
  switch (tipo) {
    case TipoMala::Email:
      return "Ação: Tentativa de gerar e-mails para mala direta.\n\nErro: todos os clientes listados neste momento não "
             "possuem nenhum e-mail cadastrado.\n\nSolução: Corrija o cadastro informando pelo menos um e-mail.";
    case TipoMala::Correio:
      return "Ação: Tentativa de gerar etiquetas para mala direta.\n\nErro: todos os clientes listados neste momento não "
             "possuem endereço completo.\n\nSolução: Corrija o cadastro informando o endereco, numero, cidade, estado e "
             "Cep.";
    default:
      return "Ação: Tentativa de gerar SMS para mala direta.\n\nErro: todos os clientes listados neste momento não "
             "possuem nenhum Celular cadastrado.\n\nSolução: Corrija o cadastro informando pelo menos um Celular.";
  }
}

}  // namespace clientes
