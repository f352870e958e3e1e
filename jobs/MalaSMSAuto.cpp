#include "jobs/MalaSMSAuto.h"

#include "jobs/TextosSMS.h"
#include "lib/ConsultaCampo.h"
#include "platform/rtl/format.h"

namespace jobs {
namespace {

constexpr int kUmaHora = 3600000;

struct Membro {
  const char* malaDireta;
  const char* condicao;  // the customers' condition, with :pV bound to `valor`
  bool aniversario;
  const char* titulo;
};

void executa(const AmbienteMalaSMS& a, const Membro& m) {
  if (a.relato.ativaTimer) a.relato.ativaTimer(false);
  const auto hora = [&a] { return rtl::FormatDateTime("hh:nn:ss", a.sms.agora()); };
  try {
    db::Connection c;
    c.connect(a.conexao);
    if (lib::RetornaConfiguracao(c, "MalaSMSMecanismo") == "1") {
      const rtl::DateTime agora = a.sms.agora();
      const std::string tarefa = std::string(" ") + m.malaDireta;
      LinhaTarefa linha(a.relato, "Enviando", hora() + tarefa);
      const std::string valor = rtl::FormatDateTime(m.aniversario ? "mm-dd" : "yyyy-mm-dd", agora);
      const auto clientes = c.query(std::string("SELECT Controle, Nome FROM tcli WHERE ") + m.condicao +
                                        " AND (Celular IS NOT NULL OR Celular2 IS NOT NULL) AND Ativo IS NULL ORDER BY Nome",
                                    {{"pV", valor}});
      const std::string hoje = rtl::FormatDateTime("yyyy-mm-dd", agora);
      const std::string ddmm = rtl::FormatDateTime("dd/mm", agora);
      int enviados = 0;
      for (const auto& cli : clientes) {
        const std::int64_t k = cli["Controle"].asInt();
        linha("Enviando", hora() + tarefa + " " + cli["Nome"].asString());
        if (!c.query("SELECT Controle From tmalasmsenviado WHERE MalaDireta = :pM AND Cliente = :pC AND Data = :pD "
                     "AND Status = :pS",
                     {{"pM", std::string(m.malaDireta)}, {"pC", k}, {"pD", hoje}, {"pS", std::string("Enviado")}})
                 .empty()) {
          ++enviados;
          continue;
        }
        const std::string texto = m.aniversario ? RetornaTextoAniversariante(c, k) : RetornaTextoBoasVindas(c, k);
        const std::string nota = m.aniversario ? "Aniversariantes de " + ddmm + " a " + ddmm : "";
        if (lib::EnviaSMS(c, a.sms, std::to_string(k), m.malaDireta, "", texto, nota)) ++enviados;
      }
      const int n = static_cast<int>(clientes.size());
      linha("Enviando", hora() + tarefa + " total de " + std::to_string(n) + " clientes processados");
      std::string texto, estado;
      bool aviso = false;
      if (n == 0) {
        if (m.aniversario) {
          texto = "Cadastre data nascimento e celular dos seus clientes para serem parabenizados";
          if (a.relato.balao) a.relato.balao(false, "Vorlen informa você não tem aniversariantes hoje", texto);
          linha("Informação", texto);
        }
      } else {
        const std::string todos = std::to_string(enviados);
        if (n == enviados) {
          texto = m.aniversario ? "Todos os " + todos + " clientes aniversariantes do dia foram parabenizados por SMS com sucesso"
                                : "Todos os " + todos + " clientes cadastrados hoje receberam boas vindas por SMS com sucesso";
          estado = m.aniversario ? "Sucesso" : "Enviado";
        } else {
          texto = m.aniversario ? "Dos " + std::to_string(n) + " clientes aniversariantes do dia " + todos +
                                      " foram parabenizados por SMS com sucesso"
                                : "Dos " + std::to_string(n) + " clientes cadastrados hoje " + todos +
                                      " receberam boas vindas por SMS com sucesso";
          estado = "Atenção";
          aviso = true;
        }
        if (a.relato.balao) a.relato.balao(aviso, m.titulo, texto);
        linha(estado, texto);
      }
    }
  } catch (const std::exception& e) {
    LinhaTarefa(a.relato, "Erro", hora() + " " + e.what());
  }
  if (a.relato.intervaloTimer) a.relato.intervaloTimer(kUmaHora);
  if (a.relato.ativaTimer) a.relato.ativaTimer(true);
}

}  // namespace

void MalaSMSAniversariantesAuto(const AmbienteMalaSMS& a) {
  executa(a, {"Aniversariantes", "DATE_FORMAT(DataNascimento, '%m-%d') = :pV", true,
              "Vorlen aproxima seu cliente de sua empresa"});
}

void MalaSMSBoasVindasAuto(const AmbienteMalaSMS& a) {
  executa(a, {"Boas Vindas", "DataCadastro = :pV", false, "Vorlen aproxima seu cliente de sua empresa"});
}

}  // namespace jobs
